/*
 * Decodes, completes and prints the commit counts of one repository. The JsonFields tables tie the
 * JSON keys to the two records. OutputCommitCountResults first fills in a zero returned count,
 * then writes either the record as JSON or a summary table followed by a table of commits. Dates
 * and commit ids are reshaped for the pretty tables alone; the JSON form encodes the record
 * itself.
 */
#include "pkg/repo/repo.h"

#include "platform/format/value_text.h"
#include "platform/json/writer.h"
#include "platform/output/form.h"
#include "platform/output/lines.h"
#include "platform/table/columns.h"
#include "platform/text/decimal.h"

namespace orvex::pkg::repo {
namespace {

namespace output = platform::output;
using platform::table::Cell;
using platform::table::Columns;
using Commit = GithubCommitCount;

// A row of the summary table.
struct Count {
  const char* key;
  int64_t value;
};

const Columns<Count>& CountColumns() {
  static const Columns<Count> columns = {
      {"Key", [](const Count& c) { return Cell(c.key); }},
      {"Value", [](const Count& c) { return Cell(c.value); }},
  };
  return columns;
}

// A date-time as 2025-01-31 14:05:09, in the offset it was written in, without fraction or
// zone.
std::string CommittedDate(const platform::time::Time& t) {
  platform::time::Time::Civil c = t.ToCivil();
  std::string s;
  // The year is padded to four digits and the other parts to two, so the texts keep one width:
  // month 1 becomes "01".
  platform::time::AppendPadded(s, c.year, 4);
  s.push_back('-');
  platform::time::AppendPadded(s, c.month, 2);
  s.push_back('-');
  platform::time::AppendPadded(s, c.day, 2);
  s.push_back(' ');
  platform::time::AppendPadded(s, c.hour, 2);
  s.push_back(':');
  platform::time::AppendPadded(s, c.minute, 2);
  s.push_back(':');
  platform::time::AppendPadded(s, c.second, 2);
  return s;
}

// A commit id that is a decimal integer in plain form (000123 as 123); any other id unchanged.
std::string CommitId(const std::string& id) {
  // An id with a letter, such as "4f2a", does not parse and is kept, as is a run of digits too
  // long for 64 bits. A leading "+" is lost: "+5" becomes "5".
  auto n = ParseDecimalInt(id);
  return n ? platform::format::D(*n) : id;
}

const Columns<Commit>& CommitColumns() {
  static const Columns<Commit> columns = {
      {"Committed Date", [](const Commit& c) { return Cell(CommittedDate(c.Date)); }},
      {"Commit ID", [](const Commit& c) { return Cell(CommitId(c.ID)); }},
      {"Additions", [](const Commit& c) { return Cell(c.Additions); }},
      {"Deletions", [](const Commit& c) { return Cell(c.Deletions); }},
      {"Changed Files", [](const Commit& c) { return Cell(c.ChangedFiles); }},
  };
  return columns;
}

}  // namespace

const platform::json::Fields<GithubCommitCount>& GithubCommitCount::JsonFields() {
  // The commit's key is "Id", while the member is ID.
  static const platform::json::Fields<Commit> fields =
      platform::json::Fields<Commit>()
          .Add("Id", &Commit::ID)
          .Add("Date", &Commit::Date)
          .Add("Additions", &Commit::Additions)
          .Add("Deletions", &Commit::Deletions)
          .Add("ChangedFiles", &Commit::ChangedFiles);
  return fields;
}

const platform::json::Fields<CommitCounts>& CommitCounts::JsonFields() {
  static const platform::json::Fields<CommitCounts> fields =
      platform::json::Fields<CommitCounts>()
          .Add("TotalCommits", &CommitCounts::TotalCommits)
          .Add("NumCommits", &CommitCounts::NumCommits)
          .Add("Commits", &CommitCounts::Commits);
  return fields;
}

std::optional<int64_t> ParseDecimalInt(std::string_view text) {
  auto n = platform::text::ParseDecimal(text);
  // The cause of a failed parse is dropped: callers learn just that the text is not a number in
  // range.
  if (!n.ok()) return std::nullopt;
  return *n;
}

Status OutputCommitCountResults(platform::output::Form form, CommitCounts counts,
                                const std::string& repoID, output::Writer& out) {
  // Done before the form is chosen, so both forms show the same number. With NumCommits 0 and
  // three commits received it becomes 3; a count other than 0 is kept even if the list has another
  // length, and an absent list leaves it 0. `counts` is taken by value, so the caller's record
  // does not change.
  if (counts.NumCommits == 0 && counts.Commits) {
    counts.NumCommits = static_cast<int64_t>(counts.Commits->size());
  }
  if (form == platform::output::Form::Json) {
    // Encodes the record rather than the service's text, so the filled-in count appears in the
    // output.
    return platform::json::PrintIndentedWith(
        [&](platform::json::Encoder& e) { platform::json::EncodeValue(e, counts); }, out);
  }
  output::PrintSeparator('-', out);
  output::Print("Commit count for repo " + repoID + ":\n\n", out);
  const Count summary[] = {
      {"Total commits", counts.TotalCommits},
      {"Returned commits", counts.NumCommits},
  };
  platform::table::RenderColumns(out, CountColumns(), summary);
  output::PrintEmptyLine(out);
  // Stands in for an absent list, so the table is still rendered, without rows. As a named const
  // vector it also lets the conditional below refer to either list without copying it.
  static const std::vector<Commit> kNone;
  platform::table::RenderColumns(out, CommitColumns(), counts.Commits ? *counts.Commits : kNone);
  return std::nullopt;
}

}  // namespace orvex::pkg::repo
