/*
 * Prints user records either as one JSON array or as a separate table for each record, followed by
 * the ids that found nothing. OutputResults first checks whether any record is not null, since
 * that decides between "[]" and an array, and whether the table part appears at all. UserColumns
 * reads members straight from the JSON value, using ListCell for those that hold lists.
 */
#include "pkg/user/user.h"

#include <span>

#include "platform/format/value_text.h"
#include "platform/json/writer.h"
#include "platform/output/form.h"
#include "platform/output/lines.h"
#include "platform/table/columns.h"

namespace orvex::pkg::user {
namespace {

using platform::json::Value;
using platform::table::Cell;
namespace format = platform::format;
namespace output = platform::output;

// The member's list items, one per line: "%v" of each item, or, with `urlOnly`, of the "URL"
// member of each object item that has one. A member that is missing or not a list gives an
// empty cell.
std::string ListCell(const Value& record, const char* member, bool urlOnly) {
  const Value* list = record.find(member);
  if (list == nullptr || !list->is_list()) return std::string();
  std::string text;
  // A flag is needed because the text can still be empty after an item: ["", "a"] must give an
  // empty line and then "a".
  bool first = true;
  for (const Value& item : list->as_list()) {
    // A "URL" member that is present but null is still shown, as <nil>. Only an item without the
    // member is skipped, and it leaves no blank line.
    const Value* shown = urlOnly ? item.find("URL") : &item;
    if (shown == nullptr) continue;
    if (!first) text.push_back('\n');
    format::AppendV(text, *shown);
    first = false;
  }
  return text;
}

const platform::table::Columns<Value>& UserColumns() {
  static const platform::table::Columns<Value> columns = [] {
    platform::table::Columns<Value> c = {
        {"ID",
         [](const Value& r) {
           const Value* id = r.find("ID");
           // No decimals are printed, so 583231 appears in full rather than with an exponent, and
           // 2.5 appears as 2. A missing ID is passed as null and prints as %!f(<nil>).
           return Cell(format::F(id == nullptr ? Value() : *id, 0));
         }},
    };
    for (const char* member : {"Logins", "Names", "Locations", "Emails", "Repositories", "Bios",
                               "Websites", "Twitter", "Companies"}) {
      // Compared as a string_view because == on two char pointers would compare addresses, not
      // text.
      bool urlOnly = std::string_view(member) == "Repositories";
      c.push_back({member, [member, urlOnly](const Value& r) {
                     return Cell(ListCell(r, member, urlOnly));
                   }});
    }
    return c;
  }();
  return columns;
}

}  // namespace

Status OutputResults(platform::output::Form form, const std::vector<Value>& result,
                     const std::vector<int64_t>& invalidUsers, platform::output::Writer& out) {
  bool hasNonNilElements = false;
  for (const auto& record : result) hasNonNilElements = hasNonNilElements || !record.is_null();

  // This form returns before the ids not found are reached, so they do not appear in the JSON.
  if (form == platform::output::Form::Json) {
    if (!hasNonNilElements) {
      output::PrintLine("[]", out);
      return std::nullopt;
    }
    return platform::json::PrintIndentedWith(
        [&](platform::json::Encoder& e) {
          e.BeginList();
          // A null among other records is written as null, keeping the array as long as the input.
          for (const auto& record : result) e.Write(record);
          e.EndList();
        },
        out);
  }

  if (hasNonNilElements) {
    output::PrintSeparator('-', out);
    output::Print("Found " + std::to_string(result.size()) + " users:\n\n", out);
    for (const auto& record : result) {
      // A span of one record gives each its own table, with column widths fitted to that record
      // alone.
      platform::table::RenderColumns(out, UserColumns(), std::span<const Value>(&record, 1));
    }
  }
  if (!invalidUsers.empty()) {
    output::PrintLine("Failed to find these user IDs:", out);
    for (int64_t id : invalidUsers) output::PrintLine(format::D(id), out);
  }
  return std::nullopt;
}

}  // namespace orvex::pkg::user
