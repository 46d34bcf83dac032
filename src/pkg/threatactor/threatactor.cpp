/*
 * Turns a search answer of any JSON shape into one table whose columns are the member names found
 * in it. OutputPretty views the answer through Rows, gathers the names with UnionKeysUpTo under a
 * limit on cells, and only then prints the heading and the table, with formatCell giving the text
 * of each cell. normalizeToRows and unionKeys follow the same rules on copied rows, so a change to
 * either pair belongs in both.
 */
#include "pkg/threatactor/threatactor.h"

#include <set>

#include "platform/format/quote.h"
#include "platform/format/value_text.h"
#include "platform/json/field_reader.h"
#include "platform/json/writer.h"
#include "platform/output/lines.h"
#include "platform/table/columns.h"
#include "platform/text/unicode.h"

namespace orvex::pkg::threatactor {

using platform::json::Value;

std::vector<Value::Object> normalizeToRows(const Value& results) {
  std::vector<Value::Object> rows;
  // A bare value becomes an object with the single member "value", so later steps can treat every
  // row alike.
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
  // The set both drops repeated names and sorts them, which keeps the column order independent of
  // the order of rows and members.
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
      // Whole numbers are written out where possible: 9e18 gives 9000000000000000000, while 1e20
      // stays 1e+20.
      return platform::format::WholeOrV(value->as_number());
    case Value::Kind::List:
    case Value::Kind::Object: {
      // Nested values go into the cell as one line of JSON, such as {"k":[1]}. The plain text form
      // is used only if encoding fails.
      auto text = platform::json::EncodeCompact(*value);
      return text.ok() ? *text : platform::format::V(*value);
    }
    case Value::Kind::String: {
      const std::string& s = value->as_string();
      // Trimming only decides whether the text is blank. A text that is not blank is shown with
      // its outer blanks intact.
      return platform::text::TrimSpace(s).empty() ? platform::format::kPlaceholder : s;
    }
    default:
      return platform::format::V(*value);
  }
}

namespace {

// The rows of an answer as normalizeToRows makes them, read in place: an item of a list read
// from a parsed text is its place there, so the answer is not laid out or copied whole. A row
// that is not an object stands for {"value": row}.
class Rows {
 public:
  // An answer that is not a list is put into a list of one, so a lone object and a lone null take
  // the same path as list items. A null answer becomes [null] and counts as no rows. The count is
  // taken here once because OutputPretty needs it before it walks the rows.
  explicit Rows(const Value& results)
      : list_(results.is_list() ? results : Value(Value::List{results})), items_(list_) {
    for (const Value& item : items_) count_ += item.is_null() ? 0 : 1;
  }

  class iterator {
   public:
    const Value& operator*() const { return *item_; }
    iterator& operator++() {
      ++item_;
      Skip();
      return *this;
    }
    bool operator==(const iterator& other) const { return item_ == other.item_; }

   private:
    friend class Rows;
    // Skipping at once lets begin() land on the first item that is not null, or on the end when
    // there is none.
    iterator(platform::json::Items::iterator item, platform::json::Items::iterator end)
        : item_(item), end_(end) {
      Skip();
    }
    void Skip() {
      while (item_ != end_ && (*item_).is_null()) ++item_;
    }
    platform::json::Items::iterator item_, end_;
  };

  iterator begin() const { return iterator(items_.begin(), items_.end()); }
  iterator end() const { return iterator(items_.end(), items_.end()); }
  size_t size() const { return count_; }

 private:
  // Must stay declared before items_, which is built from it: members are initialised in order of
  // declaration.
  Value list_;
  platform::json::Items items_;
  size_t count_ = 0;
};

// Every member name of any row, once, in ascending byte order, as unionKeys gives them; false
// as soon as there are more than `most`.
bool UnionKeysUpTo(const Rows& rows, size_t most, std::vector<std::string>& keys) {
  // The transparent std::less<> lets the lookup below compare a key without first converting it to
  // a std::string.
  std::set<std::string, std::less<>> names;
  for (const Value& row : rows) {
    if (!row.is_object()) {
      names.insert("value");
    } else {
      for (const auto& [key, _] : row.as_object()) {
        if (names.find(key) == names.end()) names.insert(key);
      }
    }
    // Checked after each row, so the set can pass the limit by no more than the names of one row.
    // On this return `keys` is left as it was.
    if (names.size() > most) return false;
  }
  keys.assign(names.begin(), names.end());
  return true;
}

}  // namespace

Status OutputPretty(platform::output::Writer& out, const Value& results, const std::string& query) {
  namespace output = platform::output;
  const Rows rows(results);
  // This return also protects the division below from a row count of zero.
  if (rows.size() == 0) {
    output::PrintLine("No results", out);
    return std::nullopt;
  }
  std::vector<std::string> keys;
  // Rounds down, so names times rows cannot exceed kMaxCells: 4097 rows allow 16777216 / 4097 =
  // 4095 names. With more rows than kMaxCells the limit is 0, and a single name is enough to
  // refuse.
  const size_t most = kMaxCells / rows.size();
  if (!UnionKeysUpTo(rows, most, keys)) {
    return Error("the answer has too many different member names to show as a table (more than " +
                 std::to_string(most) + " for " + std::to_string(rows.size()) +
                 " rows); -o json prints it whole");
  }
  output::Print("Found " + std::to_string(rows.size()) + " threat actor result(s) for " +
                    platform::format::Quote(query) + ":\n\n",
                out);
  if (keys.empty()) {
    // Only empty objects: the answer itself stands in for a table.
    auto text = platform::json::EncodeIndented(results);
    output::PrintLine(text.ok() ? *text : "", out);
    return std::nullopt;
  }
  platform::table::Columns<Value> columns;
  for (const auto& key : keys) {
    const bool value = key == "value";
    columns.push_back(
        {key, [key, value](const Value& row) {
           // A row that is not an object appears under "value" as itself and gives nullptr, hence
           // the placeholder, in the other columns. An object with a member of its own called
           // "value" shares that column.
           const Value* cell = row.is_object() ? row.find(key) : value ? &row : nullptr;
           return platform::table::Cell(formatCell(cell));
         }});
  }
  platform::table::RenderColumns(out, columns, rows);
  return std::nullopt;
}

}  // namespace orvex::pkg::threatactor
