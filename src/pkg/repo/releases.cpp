/*
 * Prints a repository's releases as two tables drawn from the same records: one with the short
 * fields, one with each tag's description. OutputList deals with a missing list and the JSON form,
 * and otherwise decodes the answer through Release::JsonFields, which in turn reads the nested
 * actors through theirs. The callback then prints the count line and renders both tables in the
 * order of the answer.
 */
#include "pkg/repo/releases.h"

#include "pkg/repo/list_output.h"
#include "platform/table/columns.h"

namespace orvex::pkg::repo {
namespace {

using platform::table::Cell;
using platform::table::Columns;

// Ids go through IdCell, so an actor without an id shows "-", while a missing name stays an empty
// cell. The creation and update times and the three flags have no column.
const Columns<Release>& ReleaseColumns() {
  static const Columns<Release> columns = {
      {"Name", [](const Release& r) { return Cell(r.Name); }},
      {"Tag", [](const Release& r) { return Cell(r.Tag); }},
      {"Published Date", [](const Release& r) { return Cell(r.PublishedAt); }},
      {"URL", [](const Release& r) { return Cell(r.URL); }},
      {"Commit SHA", [](const Release& r) { return Cell(r.CommitSHA); }},
      {"Author ID", [](const Release& r) { return Cell(IdCell(r.Author)); }},
      {"Author Name", [](const Release& r) { return Cell(r.Author.Name); }},
      {"Committer ID", [](const Release& r) { return Cell(IdCell(r.Committer)); }},
      {"Committer Name", [](const Release& r) { return Cell(r.Committer.Name); }},
  };
  return columns;
}

// Descriptions get a table of their own, keyed by the tag, so that long text does not widen the
// main one.
const Columns<Release>& DescriptionColumns() {
  static const Columns<Release> columns = {
      {"Tag", [](const Release& r) { return Cell(r.Tag); }},
      {"Description", [](const Release& r) { return Cell(r.Description); }},
  };
  return columns;
}

}  // namespace

// Fields without a column are listed as well, and this has an effect: a wrong kind in one of them,
// such as a string for IsDraft, makes the whole list fail to decode.
const platform::json::Fields<Release>& Release::JsonFields() {
  using R = Release;
  static const platform::json::Fields<R> fields = platform::json::Fields<R>()
                                                      .Add("CreatedAt", &R::CreatedAt)
                                                      .Add("UpdatedAt", &R::UpdatedAt)
                                                      .Add("PublishedAt", &R::PublishedAt)
                                                      .Add("Name", &R::Name)
                                                      .Add("Description", &R::Description)
                                                      .Add("Immutable", &R::Immutable)
                                                      .Add("IsDraft", &R::IsDraft)
                                                      .Add("IsPrerelease", &R::IsPrerelease)
                                                      .Add("URL", &R::URL)
                                                      .Add("CommitSHA", &R::CommitSHA)
                                                      .Add("Tag", &R::Tag)
                                                      .Add("Author", &R::Author)
                                                      .Add("Committer", &R::Committer);
  return fields;
}

Status OutputReleaseResults(platform::output::Form form, const platform::json::Value& results,
                            const std::string& repoId, platform::output::Writer& out) {
  return OutputList<Release>(
      form, results, "Releases not found", out, [&](const std::vector<Release>& releases) {
        platform::output::Print(
            "Found " + std::to_string(releases.size()) + " releases for repo " + repoId + ":\n",
            out);
        // Both tables are rendered even for an empty list, which then shows two headers without
        // rows.
        platform::table::RenderColumns(out, ReleaseColumns(), releases);
        platform::table::RenderColumns(out, DescriptionColumns(), releases);
      });
}

}  // namespace orvex::pkg::repo
