/*
 * Prints a repository's OpenSSF scorecards, leaving the choice of form and the handling of a
 * missing list to OutputList. For the pretty form, OutputList decodes the answer through the
 * JsonFields tables and hands the records to a callback, which prints a count line and then one
 * PrintScorecard block per card. The column sets are function-local statics, built on first use
 * and shared by later calls.
 */
#include "pkg/repo/openssf.h"

#include "pkg/repo/list_output.h"
#include "platform/table/columns.h"

namespace orvex::pkg::repo {
namespace {

namespace output = platform::output;
using platform::table::Cell;
using platform::table::Columns;

// A row of the key/value table.
struct KeyValue {
  const char* key;
  Cell value;
};

// A row of the details table: a check's name beside one of its detail lines.
struct Detail {
  // Both pointers borrow from the scorecard being printed, so a row must not outlive that card or
  // a change to its vectors.
  const std::string* name;
  const std::string* line;
};

const Columns<KeyValue>& InformationColumns() {
  static const Columns<KeyValue> columns = {
      {"Key", [](const KeyValue& r) { return Cell(r.key); }},
      {"Value", [](const KeyValue& r) { return r.value; }},
  };
  return columns;
}

const Columns<OpenSSFIndividualResults>& CheckColumns() {
  using R = OpenSSFIndividualResults;
  static const Columns<R> columns = {
      {"Name", [](const R& r) { return Cell(r.Name); }},
      {"ShortDescription", [](const R& r) { return Cell(r.ShortDescription); }},
      {"URL", [](const R& r) { return Cell(r.URL); }},
      {"Score", [](const R& r) { return Cell(r.Score); }},
      {"Reason", [](const R& r) { return Cell(r.Reason); }},
  };
  return columns;
}

const Columns<Detail>& DetailColumns() {
  static const Columns<Detail> columns = {
      {"Name", [](const Detail& r) { return Cell(*r.name); }},
      {"Details", [](const Detail& r) { return Cell(*r.line); }},
  };
  return columns;
}

void PrintScorecard(const OpenSSFScorecard& card, const std::string& repoId, output::Writer& out) {
  output::PrintEmptyLine(out);
  output::PrintSeparator('-', out);
  output::PrintEmptyLine(out);
  output::Print("Scorecard Information for repo " + repoId + ":\n", out);
  // The values have different types (a date-time, a string, a number), so each becomes a Cell here
  // and the column passes it through.
  const KeyValue information[] = {
      {"Date", Cell(card.Date)},
      {"Version", Cell(card.ScorecardVersion)},
      {"Overall Score", Cell(card.OverallScore)},
  };
  platform::table::RenderColumns(out, InformationColumns(), information);
  // A card without checks ends after its key/value table, with neither the heading nor an empty
  // checks table.
  if (card.IndividualResults.empty()) return;

  output::Print("\nIndividual Scorecard:\n", out);
  platform::table::RenderColumns(out, CheckColumns(), card.IndividualResults);
  std::vector<Detail> details;
  // Flattens the checks into one row per detail line, in list order: a check "B" with the lines
  // "x" and "y" gives the rows B/x and B/y, and a check without lines gives none.
  for (const auto& check : card.IndividualResults) {
    for (const auto& line : check.Details) details.push_back({&check.Name, &line});
  }
  // Skipped when no check has a detail line, since rendering no rows would still draw the header.
  if (!details.empty()) platform::table::RenderColumns(out, DetailColumns(), details);
}

}  // namespace

const platform::json::Fields<OpenSSFIndividualResults>& OpenSSFIndividualResults::JsonFields() {
  using R = OpenSSFIndividualResults;
  // Details is read here although CheckColumns has no column for it; PrintScorecard shows it in a
  // table of its own.
  static const platform::json::Fields<R> fields = platform::json::Fields<R>()
                                                      .Add("Name", &R::Name)
                                                      .Add("ShortDescription", &R::ShortDescription)
                                                      .Add("URL", &R::URL)
                                                      .Add("Score", &R::Score)
                                                      .Add("Reason", &R::Reason)
                                                      .Add("Details", &R::Details);
  return fields;
}

const platform::json::Fields<OpenSSFScorecard>& OpenSSFScorecard::JsonFields() {
  using R = OpenSSFScorecard;
  static const platform::json::Fields<R> fields =
      platform::json::Fields<R>()
          .Add("Date", &R::Date)
          .Add("ScorecardVersion", &R::ScorecardVersion)
          .Add("OverallScore", &R::OverallScore)
          .Add("IndividualResults", &R::IndividualResults);
  return fields;
}

Status OutputOpenssfScoreResults(platform::output::Form form, const platform::json::Value& results,
                                 const std::string& repoId, output::Writer& out) {
  // The callback captures by reference, which holds because OutputList calls it before returning
  // and does not keep it.
  return OutputList<OpenSSFScorecard>(form, results, "Openssf Scorecard not found", out,
                                      [&](const std::vector<OpenSSFScorecard>& cards) {
                                        // Printed for an empty list too, which then reads "Found 0
                                        // openssf scorecards" and has no blocks after it.
                                        output::Print("Found " + std::to_string(cards.size()) +
                                                          " openssf scorecards for repo " + repoId +
                                                          ":\n",
                                                      out);
                                        for (const auto& card : cards)
                                          PrintScorecard(card, repoId, out);
                                      });
}

}  // namespace orvex::pkg::repo
