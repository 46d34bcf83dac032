/*
 * Checks the scorecard output by comparing the whole captured text, so a change in spacing, column
 * width or table order fails a test. The cases cover a missing list against an empty one, the
 * tables that appear or drop out with the data, and an answer that does not decode. Each goes
 * through the local Print helper, which fixes the repository id at "7" and returns the status
 * along with the text.
 */
#include "pkg/repo/openssf.h"

#include <gtest/gtest.h>

#include "platform/json/testing.h"
#include "platform/output/form.h"

namespace orvex::pkg::repo {
namespace {

using platform::json::Value;
using platform::json::testing::ParseOrFail;
using platform::json::testing::PrintToString;

// Takes the form by its name, "json" or "pretty", and converts it with FormOf, so one helper
// serves both forms.
platform::json::testing::Printed Print(const char* format, const Value& results) {
  return PrintToString([&](platform::output::Writer& out) {
    return OutputOpenssfScoreResults(platform::output::FormOf(format), results, "7", out);
  });
}

// What PrintScorecard writes before each heading: an empty line, a line of 100 dashes and another
// empty line.
const std::string kSeparator = "\n" + std::string(100, '-') + "\n\n";

// A null value and an empty list must stay apart: null gives the not-found line in both forms,
// while "[]" is a real answer, printed as "[]" in JSON and as a count of 0 in the pretty form.
TEST(OpenssfOutput, NoListIsNotFoundInBothForms) {
  EXPECT_EQ(Print("json", Value()).text, "Openssf Scorecard not found\n");
  EXPECT_EQ(Print("pretty", Value()).text, "Openssf Scorecard not found\n");
  EXPECT_EQ(Print("json", ParseOrFail("[]")).text, "[]\n");
  EXPECT_EQ(Print("pretty", ParseOrFail("[]")).text, "Found 0 openssf scorecards for repo 7:\n");
}

// Three cards take the three routes through PrintScorecard: checks of which one has detail lines,
// a check without any, and no checks at all.
TEST(OpenssfOutput, DetailsTableOnlyForChecksWithDetailLines) {
  // The first card writes its key as "date" to show that case does not matter. Check A has an
  // empty Details list and C has none; both must be left out of the details table. The second
  // card's null date and the third card's missing one must both read as the zero time.
  auto printed = Print("pretty", ParseOrFail(R"([{"date": "2025-03-31T10:00:00.250Z",
    "ScorecardVersion": "v5", "OverallScore": 6.5, "IndividualResults": [
      {"Name": "A", "Score": 10, "Details": []},
      {"Name": "B", "Score": 0.5, "Details": ["x", "y"]},
      {"Name": "C", "Score": 3}]},
    {"Date": null, "IndividualResults": [{"Name": "D", "Reason": "r"}]},
    {"OverallScore": 1}])"));
  // The status is an optional error, so false means that printing succeeded.
  EXPECT_FALSE(printed.status);
  // The fraction .250 is printed as .25, and whole scores carry no decimal point: 10 beside 0.5.
  // In the details table the name B is repeated for each of its two lines. The second and third
  // blocks show the zero time as year 1, and the third ends after its key/value table because it
  // has no checks.
  EXPECT_EQ(printed.text, "Found 3 openssf scorecards for repo 7:\n" + kSeparator +
                              "Scorecard Information for repo 7:\n"
                              "+---------------+----------------------------------+\n"
                              "| KEY           | VALUE                            |\n"
                              "+---------------+----------------------------------+\n"
                              "| Date          | 2025-03-31 10:00:00.25 +0000 UTC |\n"
                              "| Version       | v5                               |\n"
                              "| Overall Score | 6.5                              |\n"
                              "+---------------+----------------------------------+\n"
                              "\nIndividual Scorecard:\n"
                              "+------+------------------+-----+-------+--------+\n"
                              "| NAME | SHORTDESCRIPTION | URL | SCORE | REASON |\n"
                              "+------+------------------+-----+-------+--------+\n"
                              "| A    |                  |     |    10 |        |\n"
                              "| B    |                  |     |   0.5 |        |\n"
                              "| C    |                  |     |     3 |        |\n"
                              "+------+------------------+-----+-------+--------+\n"
                              "+------+---------+\n"
                              "| NAME | DETAILS |\n"
                              "+------+---------+\n"
                              "| B    | x       |\n"
                              "| B    | y       |\n"
                              "+------+---------+\n" +
                              kSeparator +
                              "Scorecard Information for repo 7:\n"
                              "+---------------+-------------------------------+\n"
                              "| KEY           | VALUE                         |\n"
                              "+---------------+-------------------------------+\n"
                              "| Date          | 0001-01-01 00:00:00 +0000 UTC |\n"
                              "| Version       |                               |\n"
                              "| Overall Score | 0                             |\n"
                              "+---------------+-------------------------------+\n"
                              "\nIndividual Scorecard:\n"
                              "+------+------------------+-----+-------+--------+\n"
                              "| NAME | SHORTDESCRIPTION | URL | SCORE | REASON |\n"
                              "+------+------------------+-----+-------+--------+\n"
                              "| D    |                  |     |     0 | r      |\n"
                              "+------+------------------+-----+-------+--------+\n" +
                              kSeparator +
                              "Scorecard Information for repo 7:\n"
                              "+---------------+-------------------------------+\n"
                              "| KEY           | VALUE                         |\n"
                              "+---------------+-------------------------------+\n"
                              "| Date          | 0001-01-01 00:00:00 +0000 UTC |\n"
                              "| Version       |                               |\n"
                              "| Overall Score | 1                             |\n"
                              "+---------------+-------------------------------+\n");
}

// Decoding covers the whole list before the callback runs, so a bad record must leave the output
// empty, without even the "Found" line.
TEST(OpenssfOutput, ARecordThatDoesNotReadPrintsNothing) {
  // A date without a time of day is not a full date-time, so the Date field refuses it.
  auto answer = ParseOrFail(R"([{"Date": "2025-03-31"}])");
  auto printed = Print("pretty", answer);
  // ASSERT rather than EXPECT: without an error the rest of the test has no meaning.
  ASSERT_TRUE(printed.status);
  EXPECT_EQ(printed.text, "");
  // The JSON form does not read the records.
  EXPECT_EQ(Print("json", answer).text, "[\n  {\n    \"Date\": \"2025-03-31\"\n  }\n]\n");
}

}  // namespace
}  // namespace orvex::pkg::repo
