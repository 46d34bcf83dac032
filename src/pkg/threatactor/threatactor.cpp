#include "pkg/threatactor/threatactor.h"

#include <cmath>
#include <set>

#include "platform/format/quote.h"
#include "platform/format/value_text.h"
#include "platform/json/writer.h"
#include "platform/output/lines.h"
#include "platform/table/table.h"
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
  if (value == nullptr || value->is_null()) return "-";
  switch (value->kind()) {
    case Value::Kind::Number: {
      double d = value->as_number();
      // Whole numbers that fit a signed 64-bit integer print without exponent.
      bool whole = d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0;
      return whole ? platform::format::F(*value, 0) : platform::format::V(*value);
    }
    case Value::Kind::List:
    case Value::Kind::Object: {
      auto text = platform::json::EncodeCompact(*value);
      return text.ok() ? *text : platform::format::V(*value);
    }
    case Value::Kind::String: {
      const std::string& s = value->as_string();
      return platform::text::TrimSpace(s).empty() ? "-" : s;
    }
    default:
      return platform::format::V(*value);
  }
}

Status OutputPretty(const config::Context&, const Value& results, const std::string& query) {
  namespace output = platform::output;
  auto rows = normalizeToRows(results);
  if (rows.empty()) {
    output::PrintLine("No results");
    return std::nullopt;
  }
  output::Print("Found " + std::to_string(rows.size()) + " threat actor result(s) for " +
                platform::format::Quote(query) + ":\n\n");
  auto columns = unionKeys(rows);
  if (columns.empty()) {
    // Only empty objects: the answer itself stands in for a table.
    auto text = platform::json::EncodeIndented(results);
    output::PrintLine(text.ok() ? *text : "");
    return std::nullopt;
  }
  platform::table::Table table;
  table.SetHeader(std::vector<platform::table::Cell>(columns.begin(), columns.end()));
  std::vector<platform::table::Cell> cells;
  for (const auto& row : rows) {
    cells.clear();
    for (const auto& column : columns) {
      auto it = row.find(column);
      cells.emplace_back(formatCell(it == row.end() ? nullptr : &it->second));
    }
    table.Append(cells);
  }
  table.Render();
  return std::nullopt;
}

}  // namespace orvex::pkg::threatactor
