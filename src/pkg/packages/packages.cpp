/*
 * Prints the outcome of package lookups, either as a JSON list or as tables for reading.
 * OutputResults picks the form; for tables it prints a block per answer and then the texts that
 * found nothing. A block joins a repository table, one row per geocoded location, with a history
 * table whose records are read one at a time. The key arrays in the header set both which members
 * are read and the order of the columns, so the two cannot drift apart.
 */
#include "pkg/packages/packages.h"

#include <string_view>
#include <vector>

#include "platform/format/value_text.h"
#include "platform/json/field_reader.h"
#include "platform/json/writer.h"
#include "platform/output/form.h"
#include "platform/output/lines.h"
#include "platform/table/columns.h"

namespace orvex::pkg::packages {
namespace {

using platform::json::Value;
using platform::output::Writer;
using platform::table::Cell;
namespace format = platform::format;
namespace output = platform::output;

// The member under exactly `key`, or null when the record lacks it.
Value Member(const Value& record, const char* key) {
  return record.member(key);
}

// A row of the repository table: the package's answer with one of its geocoded locations.
struct Located {
  // Both members are references, so a row must not outlive the answer; PrintPackageBlock builds
  // and renders its rows within one call.
  const Value& answer;
  const Value& location;
};

platform::table::Columns<Located> RepositoryColumns() {
  platform::table::Columns<Located> columns = {
      {"ID", [](const Located& r) { return Cell(format::F(Member(r.answer, "RepositoryID"), 0)); }},
      {"Repository", [](const Located& r) { return Cell(Member(r.answer, "Repository")); }},
  };
  for (const char* field : geoLocationFields) {
    // `field` is captured by value because the loop variable is gone by the time a cell is made;
    // the pointer itself leads to a string literal.
    columns.push_back(
        {field, [field](const Located& r) { return format::VCell(Member(r.location, field)); }});
  }
  return columns;
}

std::vector<std::string> HistoryKeys() {
  return std::vector<std::string>(repoHistoryFields.begin(), repoHistoryFields.end());
}

// A history record's cells: its id is a whole number; every other field shows as it came.
static_assert(std::string_view(repoHistoryFields[0]) == "ID");
void HistoryRow(const platform::json::FieldReader& record, std::vector<Cell>& cells) {
  // Written without decimals, so 7.5 shows as 8.
  format::AppendF(cells[0].OwnText(), record[0], 0);
  // Cell and record positions both follow repoHistoryFields, which is why one index serves both;
  // it starts at 1 because the id is done above.
  for (size_t i = 1; i < repoHistoryFields.size(); ++i) format::SetVCell(cells[i], record[i]);
}

// A missing member and one that is not a list both give the shared empty list. That list is static
// because a reference is returned, and a local one would be gone by then.
const Value::List& ListMember(const Value& answer, const char* key) {
  static const Value::List kNone;
  const Value* v = answer.find(key);
  return v != nullptr && v->is_list() ? v->as_list() : kNone;
}

void PrintPackageBlock(const Value& answer, Writer& out) {
  // The columns and headings do not depend on the answer, so they are built on the first call and
  // reused for later packages.
  static const auto kRepository = RepositoryColumns();
  static const std::vector<Cell> kHistory(repoHistoryFields.begin(), repoHistoryFields.end());
  std::vector<Located> located;
  // The id and repository name appear only beside a location, so an answer without locations adds
  // no row.
  for (const auto& location : ListMember(answer, "GeocodedLocation")) {
    located.push_back({answer, location});
  }
  output::PrintLine("Repository information", out);
  platform::table::RenderColumns(out, kRepository, located);
  output::PrintLine("History", out);
  // The history's records are read one at a time into the same fields.
  platform::json::FieldReader fields(HistoryKeys());
  const Value history = answer.member("RepositoryHistory");
  platform::json::FieldRows records(history, fields);
  platform::table::RenderRows(out, kHistory, records, HistoryRow);
  output::PrintEmptyLine(out);
  output::PrintSeparator('-', out);
  output::PrintEmptyLine(out);
}

}  // namespace

Status OutputResults(platform::output::Form form, const std::vector<Value>& found,
                     const std::vector<std::string>& notFound, Writer& out) {
  bool anyObject = false;
  // The single form may pass one null answer, so a list that is not empty can still have nothing
  // to show.
  for (const auto& answer : found) anyObject = anyObject || answer.is_object();

  if (form == platform::output::Form::Json) {
    // The texts that found nothing are not mentioned in this form: no answers and one missing
    // "x:y" print just "[]".
    if (!anyObject) {
      output::PrintLine("[]", out);
      return std::nullopt;
    }
    return platform::json::PrintIndentedList(found, out);
  }

  if (anyObject) {
    output::PrintEmptyLine(out);
    output::PrintSeparator('=', out);
    output::Print("Found " + std::to_string(found.size()) + " packages:\n", out);
    output::PrintEmptyLine(out);
    for (const auto& answer : found) PrintPackageBlock(answer, out);
  }
  // Stands apart from the block above, so a run that found nothing still lists its texts; with
  // both lists empty this form prints nothing.
  if (!notFound.empty()) {
    output::PrintEmptyLine(out);
    output::PrintLine("Failed to find these packages:", out);
    for (const auto& text : notFound) output::PrintLine(text, out);
  }
  return std::nullopt;
}

}  // namespace orvex::pkg::packages
