/*
 * Checks the threat actor table from parsed JSON to printed text, its limit on cells, and the text
 * of single cells. The first two tests run OutputPretty on a fresh StringWriter for each case, so
 * the whole output can be compared; the last calls formatCell directly.
 */
#include "pkg/threatactor/threatactor.h"

#include <gtest/gtest.h>

#include "platform/json/parse.h"

namespace orvex::pkg::threatactor {
namespace {

TEST(ThreatActorOutput, PrintsOneTableOfEveryMemberOnTheGivenWriter) {
  struct Case {
    const char* name;
    const char* answer;
    const char* printed;
  };
  // The last case mixes all row shapes. Its names unite to a, b, c and value in sorted order,
  // whatever order the objects give them in, and the bare 7 gets a row of its own under VALUE. The
  // blank text for "a" prints as "-", just like a missing member.
  const Case cases[] = {
      {"null answer", "null", "No results\n"},
      {"only nulls", "[null, null]", "No results\n"},
      {"empty object stands for itself", "{}",
       "Found 1 threat actor result(s) for \"q \\\"x\\\"\":\n\n{}\n"},
      {"members united, missing and blank as placeholder",
       R"([{"b": 2.5, "a": "x"}, {"a": "  ", "c": [1, "y"]}, 7])",
       "Found 3 threat actor result(s) for \"q \\\"x\\\"\":\n\n"
       "+---+-----+---------+-------+\n"
       "| A | B   | C       | VALUE |\n"
       "+---+-----+---------+-------+\n"
       "| x | 2.5 | -       | -     |\n"
       "| - | -   | [1,\"y\"] | -     |\n"
       "| - | -   | -       | 7     |\n"
       "+---+-----+---------+-------+\n"},
  };
  for (const auto& c : cases) {
    auto answer = platform::json::Parse(c.answer);
    ASSERT_TRUE(answer.ok()) << c.name;
    platform::output::StringWriter out;
    // A Status holds an error when it tests true, so false means success. The quotes in the query
    // show that the heading escapes them.
    EXPECT_FALSE(OutputPretty(out, *answer, "q \"x\""));
    EXPECT_EQ(out.text(), c.printed) << c.name;
  }
}

// A table grows with its rows times the member names of all rows: past kMaxCells cells the
// answer is refused before anything is printed; many rows that share their names still draw.
TEST(ThreatActorOutput, RefusesTablesOfTooManyCells) {
  struct Case {
    const char* name;
    size_t rows;
    bool ownNames;  // each row a name of its own, or all rows the same three
    const char* failure;
  };
  // With 4097 rows the limit is 4095 names, and one new name per row passes it at the 4096th row.
  // With 20000 rows the limit is 838 names, far above the three shared ones, so a large number of
  // rows alone is no reason to refuse.
  const Case cases[] = {
      {"rows with names of their own", 4097, true,
       "the answer has too many different member names to show as a table (more than 4095 for "
       "4097 rows); -o json prints it whole"},
      {"rows sharing their names", 20000, false, nullptr},
  };
  for (const auto& c : cases) {
    std::string text = "[";
    for (size_t i = 0; i < c.rows; ++i) {
      if (i > 0) text += ',';
      // The member "c" is null in each row, yet it must still give a column, because names are
      // gathered without looking at their values.
      text += c.ownNames ? "{\"n" + std::to_string(i) + "\":1}" : R"({"a":1,"b":"x","c":null})";
    }
    text += "]";
    auto answer = platform::json::Parse(text);
    ASSERT_TRUE(answer.ok()) << c.name;
    platform::output::StringWriter out;
    Status failed = OutputPretty(out, *answer, "q");
    if (c.failure != nullptr) {
      ASSERT_TRUE(failed) << c.name;
      EXPECT_EQ(failed->message(), c.failure);
      // Empty output shows that the check runs before the heading is printed.
      EXPECT_EQ(out.text(), "") << c.name;
    } else {
      EXPECT_FALSE(failed) << c.name;
      EXPECT_NE(out.text().find("| A | B | C |"), std::string::npos) << c.name;
    }
  }
}

TEST(ThreatActorOutput, FormatsCellsByKind) {
  struct Case {
    const char* value;
    const char* text;
  };
  // Covers both sides of the switch to an exponent (9e18 and 1e20), a text holding only a tab,
  // which counts as blank, and an object shown as compact JSON.
  const Case cases[] = {
      {"12345678", "12345678"}, {"-3", "-3"},     {"9e18", "9000000000000000000"},
      {"1e20", "1e+20"},        {"0.25", "0.25"}, {"true", "true"},
      {"\"\\t\"", "-"},         {"null", "-"},    {R"({"k":[1]})", R"({"k":[1]})"},
  };
  for (const auto& c : cases) {
    auto value = platform::json::Parse(c.value);
    ASSERT_TRUE(value.ok()) << c.value;
    EXPECT_EQ(formatCell(&*value), c.text) << c.value;
  }
  // A null pointer stands for a missing member and must give the same text as a JSON null.
  EXPECT_EQ(formatCell(nullptr), "-");
}

}  // namespace
}  // namespace orvex::pkg::threatactor
