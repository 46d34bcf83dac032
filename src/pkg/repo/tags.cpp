/*
 * Prints a list of repository tags as a counted heading and a table, or hands it on as JSON.
 * OutputTagResults passes the raw answer to OutputList, which reads it into Tag values by way of
 * Tag::JsonFields and calls back with them for the table form. TagColumns then turns each Tag into
 * cells. The field table and the column table are separate, so a new member needs an entry in both
 * to be read and shown.
 */
#include "pkg/repo/tags.h"

#include "pkg/repo/list_output.h"
#include "platform/format/cell_text.h"
#include "platform/format/value_text.h"
#include "platform/table/columns.h"

namespace orvex::pkg::repo {
namespace {

using platform::table::Cell;
using platform::table::Columns;

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The order here is the order of the columns on screen.
const Columns<Tag>& TagColumns() {
  static const Columns<Tag> columns = {
      {"Name", [](const Tag& t) { return Cell(t.Name); }},
      {"Created At",
       [](const Tag& t) {
         // The time is optional, so it must be tested before it is dereferenced.
         return Cell(t.CreatedAt ? platform::format::TimeText(*t.CreatedAt)
                                 : platform::format::kPlaceholder);
       }},
      {"Commit SHA", [](const Tag& t) { return Cell(t.CommitSHA); }},
      {"Author ID", [](const Tag& t) { return Cell(IdCell(t.Author)); }},
      {"Author Name", [](const Tag& t) { return Cell(t.Author.Name); }},
      {"Author Email", [](const Tag& t) { return Cell(t.Author.Email); }},
      {"Committer ID", [](const Tag& t) { return Cell(IdCell(t.Committer)); }},
      {"Committer Name", [](const Tag& t) { return Cell(t.Committer.Name); }},
      {"Committer Email", [](const Tag& t) { return Cell(t.Committer.Email); }},
  };
  return columns;
}

}  // namespace

// The strings are the member names looked for in the JSON, and must match the answer rather than
// the column titles ("CreatedAt" here, "Created At" in the table).
const platform::json::Fields<Tag>& Tag::JsonFields() {
  static const platform::json::Fields<Tag> fields = platform::json::Fields<Tag>()
                                                        .Add("Name", &Tag::Name)
                                                        .Add("CreatedAt", &Tag::CreatedAt)
                                                        .Add("CommitSHA", &Tag::CommitSHA)
                                                        .Add("Author", &Tag::Author)
                                                        .Add("Committer", &Tag::Committer);
  return fields;
}

Status OutputTagResults(platform::output::Form form, const platform::json::Value& results,
                        const std::string& repoId, platform::output::Writer& out) {
  return OutputList<Tag>(form, results, "Tags not found", out, [&](const std::vector<Tag>& tags) {
    platform::output::Print(
        "Found " + std::to_string(tags.size()) + " tags for repo " + repoId + ":\n", out);
    platform::table::RenderColumns(out, TagColumns(), tags);
  });
}

}  // namespace orvex::pkg::repo
