#include "pkg/threatactor/threatactor.h"

#include <set>

#include "platform/format/quote.h"
#include "platform/format/value_text.h"
#include "platform/json/writer.h"
#include "platform/output/lines.h"
#include "platform/table/columns.h"
#include "platform/text/unicode.h"

namespace orvex::pkg::threatactor {

using platform::json::Value;

std::vector<Value::Object> normalizeToRows(const Value& results) {
  std::vector<Value::Object> rows;
  auto wrap = [](const Value& v) { return Value::Object{{"value", v}}; };
  if (results.is_object()) {
    rows.push_back(results.as_object());
  } else if (results.is_list()) {
    for (const auto& element : results.as_list()) {
      if (element.is_object()) {
        rows.push_back(element.as_object());
      } else if (!element.is_null()) {
        rows.push_back(wrap(element));
      }
    }
  } else if (!results.is_null()) {
    rows.push_back(wrap(results));
  }
  return rows;
}

std::vector<std::string> unionKeys(const std::vector<Value::Object>& rows) {
  std::set<std::string> keys;
  for (const auto& row : rows) {
    for (const auto& [key, _] : row) keys.insert(key);
  }
  return {keys.begin(), keys.end()};
}

std::string formatCell(const Value* value) {
  if (value == nullptr || value->is_null()) return platform::format::kPlaceholder;
  switch (value->kind()) {
    case Value::Kind::Number:
      return platform::format::WholeOrV(value->as_number());
    case Value::Kind::List:
    case Value::Kind::Object: {
      auto text = platform::json::EncodeCompact(*value);
      return text.ok() ? *text : platform::format::V(*value);
    }
    case Value::Kind::String: {
      const std::string& s = value->as_string();
      return platform::text::TrimSpace(s).empty() ? platform::format::kPlaceholder : s;
    }
    default:
      return platform::format::V(*value);
  }
}

Status OutputPretty(platform::output::Writer& out, const Value& results, const std::string& query) {
  namespace output = platform::output;
  auto rows = normalizeToRows(results);
  if (rows.empty()) {
    output::PrintLine("No results", out);
    return std::nullopt;
  }
  output::Print("Found " + std::to_string(rows.size()) + " threat actor result(s) for " +
                    platform::format::Quote(query) + ":\n\n",
                out);
  auto keys = unionKeys(rows);
  if (keys.empty()) {
    // Only empty objects: the answer itself stands in for a table.
    auto text = platform::json::EncodeIndented(results);
    output::PrintLine(text.ok() ? *text : "", out);
    return std::nullopt;
  }
  platform::table::Columns<Value::Object> columns;
  for (const auto& key : keys) {
    columns.push_back({key, [key](const Value::Object& row) {
                         auto it = row.find(key);
                         return platform::table::Cell(
                             formatCell(it == row.end() ? nullptr : &it->second));
                       }});
  }
  platform::table::RenderColumns(out, columns, rows);
  return std::nullopt;
}

}  // namespace orvex::pkg::threatactor
