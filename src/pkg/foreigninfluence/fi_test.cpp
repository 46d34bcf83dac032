/*
 * Pins the text that foreign-influence lookups show and send, without contacting the service. The
 * output tests hand a parsed answer to Print, which runs OutputResults and returns the printed
 * text beside the error message, so a case can check both what was shown and what failed. The
 * request tests call the helpers behind the lookups directly: splitting a package text, building
 * the bulk body, naming the packages it leaves out, and quoting a refused body. Most expectations
 * are exact strings, so a change of spacing, order or wording shows up here.
 */
#include "pkg/foreigninfluence/fi.h"

#include <gtest/gtest.h>

#include "pkg/foreigninfluence/get.h"
#include "platform/format/quote.h"
#include "platform/json/testing.h"
#include "platform/output/form.h"

namespace orvex::pkg::foreigninfluence {
namespace {

using platform::json::Value;
using platform::json::testing::ParseOrFail;
using platform::json::testing::PrintToString;

// What OutputResults prints, and the error it returns ("" when none).
std::pair<std::string, std::string> Print(const char* format, const Value& answer) {
  auto printed = PrintToString([&](platform::output::Writer& out) {
    return OutputResults(platform::output::FormOf(format), answer, out);
  });
  // The status holds an error only on failure, so an empty second text stands for success in the
  // tests below.
  return {printed.text, printed.status ? printed.status->message() : ""};
}

// A text is either read completely and reformatted or returned as it came. In the row with
// "8:05:09,5-05" the hour gains its zero, the comma counts as a fraction mark, and the offset is
// dropped without shifting the time. One trailing space, an empty fraction or a day missing from
// the calendar is enough to leave the text alone: 29 February passes for 2024 but not for 2025.
TEST(FociTimestamp, ShowsDateAndTimeOfTheServiceFormOtherwiseTheTextUnchanged) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : {
           Case{"", ""},
           Case{"2025-04-07 08:00:00.318+00", "2025-04-07 08:00:00"},
           Case{"2025-04-07 08:00:00Z", "2025-04-07 08:00:00"},
           Case{"2025-04-07 8:05:09,5-05", "2025-04-07 08:05:09"},  // not converted to UTC
           Case{"2024-02-29 23:59:59.123456789+14", "2024-02-29 23:59:59"},
           Case{"2025-04-07T08:00:00Z", "2025-04-07T08:00:00Z"},
           Case{"2025-04-07 08:00:00+00:00", "2025-04-07 08:00:00+00:00"},
           Case{"2025-04-07 08:00:00", "2025-04-07 08:00:00"},  // no zone: unchanged
           Case{"2025-04-07 08:00:00.+00", "2025-04-07 08:00:00.+00"},
           Case{"2025-02-29 08:00:00Z", "2025-02-29 08:00:00Z"},  // no such day
           Case{"2025-13-01 08:00:00Z", "2025-13-01 08:00:00Z"},
           Case{"2025-04-07 24:00:00Z", "2025-04-07 24:00:00Z"},
           Case{"2025-04-07 08:60:00Z", "2025-04-07 08:60:00Z"},
           Case{"2025-04-07 108:00:00Z", "2025-04-07 108:00:00Z"},
           Case{"25-04-07 08:00:00Z", "25-04-07 08:00:00Z"},
           Case{"2025-04-07 08:00:00Z ", "2025-04-07 08:00:00Z "},
           Case{"yesterday", "yesterday"},
       }) {
    // The input is added to the message because the loop goes on after a mismatch and the line
    // number alone would not tell the rows apart.
    EXPECT_EQ(timestampText(c.in), c.out) << c.in;
  }
}

// Members come out sorted by key, "a" before "b", whatever their order in the answer. The number
// 1e20 is beyond the int64_t that RepoID holds, yet prints with all its digits, which shows that
// this form does not go through the records.
TEST(FociOutput, JsonFormPassesTheAnswerThrough) {
  EXPECT_EQ(Print("json", ParseOrFail(R"({"b":{"repo_id":1e20},"a":null})")).first,
            "{\n  \"a\": null,\n  \"b\": {\n    \"repo_id\": 100000000000000000000\n  }\n}\n");
  EXPECT_EQ(Print("json", Value()).first, "null\n");
  EXPECT_EQ(Print("json", ParseOrFail("{}")).first, "{}\n");
}

// An empty list and a null one both count as 0 foci and print no table. The whole output is
// compared, so a stray heading or a row for the absent owner would fail the test.
TEST(FociOutput, PackageWithoutFociPrintsOnlyItsInformation) {
  auto [printed, failed] = Print("pretty", ParseOrFail(R"({"npm:x": {"repo_id": 7, "foci": true,
      "repository_foci": [], "user_foci": null}})"));
  EXPECT_EQ(failed, "");
  EXPECT_EQ(printed, "Found 1 packages:\n\n" + std::string(100, '-') +
                         "\n\n"
                         "Package Information:\n"
                         "+------------------+-------+\n"
                         "| KEY              | VALUE |\n"
                         "+------------------+-------+\n"
                         "| Package          | npm:x |\n"
                         "| Repo Id          | 7     |\n"
                         "| Foci             | true  |\n"
                         "| Num of Repo Foci | 0     |\n"
                         "| Num of User Foci | 0     |\n"
                         "+------------------+-------+\n");
}

// The key "FOCI_STATS" is matched to the field foci_stats despite its letter case. A location
// needs both coordinates, so the second entry, with a latitude alone, shows Unknown. A missing
// ratio shows as 0 and a missing flag as false, while a missing or null country shows Unknown.
TEST(FociOutput, StatisticsShowUnknownWhereTheServiceLeftValuesOut) {
  auto [printed, failed] = Print("pretty", ParseOrFail(R"({"go:x": {"FOCI_STATS": [
      {"country_name": "Sweden", "change_ratio": 0.62, "foci_present": true,
       "country_latitude": 60.1282, "country_longitude": 18.6435},
      {"country_latitude": 1.5},
      {"change_ratio": 1234567, "country_name": null}]}})"));
  EXPECT_EQ(failed, "");
  // If the heading is absent, find gives npos and substr throws, so the test fails here instead of
  // comparing some other part of the output.
  std::string stats = printed.substr(printed.find("\nFoci Stats:\n"));
  EXPECT_EQ(stats,
            "\nFoci Stats:\n"
            "+---------+--------------+--------------+----------------------+\n"
            "| COUNTRY | CHANGE RATIO | FOCI PRESENT | LOCATION             |\n"
            "+---------+--------------+--------------+----------------------+\n"
            "| Sweden  |         0.62 | true         | 60.128200, 18.643500 |\n"
            "| Unknown |            0 | false        | Unknown              |\n"
            "| Unknown | 1.234567e+06 | false        | Unknown              |\n"
            "+---------+--------------+--------------+----------------------+\n");
}

// A null entry is read as an empty optional, not as a default PackageFoci, whose id 0 and flag
// false would look like a real finding of no influence.
TEST(FociOutput, NullEntryShowsUnknownRatherThanNoInfluence) {
  auto [printed, failed] = Print("pretty", ParseOrFail(R"({"pypi:gone": null})"));
  EXPECT_EQ(failed, "");
  EXPECT_NE(printed.find("| Repo Id          | Unknown   |\n"
                         "| Foci             | Unknown   |\n"
                         "| Num of Repo Foci | 0         |\n"),
            std::string::npos)
      << printed;
}

TEST(FociOutput, AbsentAnswerIsNoPackages) {
  EXPECT_EQ(Print("pretty", Value()),
            std::make_pair(std::string("Found 0 packages:\n"), std::string()));
}

// In the first case "go:a" is valid and sorts before the faulty "go:x". Nothing may be printed
// even so, which requires the whole answer to be read before the first package is written.
TEST(FociOutput, AnswerOfAnotherShapeFailsBeforePrinting) {
  // The failure names where in the answer the value of the wrong kind stands.
  struct Case {
    const char* answer;
    // The path joins members with dots and gives list positions from zero, as in
    // "go:x.user_foci[0].UserID".
    const char* error;
  } cases[] = {
      {R"({"go:a": {}, "go:x": {"repo_id": "52589524"}})",
       "go:x.repo_id: want a whole number, got a string"},
      {R"({"go:x": {"repo_id": 1.5}})", "go:x.repo_id: 1.5 is not a whole number"},
      {R"({"go:x": {"user_foci": [{"UserID": true}]}})",
       "go:x.user_foci[0].UserID: want a whole number, got a boolean"},
      {R"({"go:x": {"foci_stats": [{"change_ratio": "high"}]}})",
       "go:x.foci_stats[0].change_ratio: want a number, got a string"},
      {R"({"go:x": 3})", "go:x: want an object, got a number"},
  };
  for (const auto& [answer, error] : cases) {
    auto [printed, failed] = Print("pretty", ParseOrFail(answer));
    EXPECT_EQ(printed, "") << answer;
    EXPECT_EQ(failed, error) << answer;
    // The same answer prints in the JSON form, which does not read it as records.
    EXPECT_EQ(Print("json", ParseOrFail(answer)).second, "") << answer;
  }
}

// Only the first colon separates, so the Maven name keeps its own. A lone ":" is accepted with
// both parts empty, because the one thing ParsePackage requires is a colon.
TEST(FociRequest, PackageTextSplitsAtTheFirstColon) {
  auto p = ParsePackage("maven:org.apache.commons:commons-lang3");
  // ASSERT rather than EXPECT: the lines after it read the package, which a failed result does not
  // have.
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p->PackageSystem, "maven");
  EXPECT_EQ(p->PackageName, "org.apache.commons:commons-lang3");
  auto empty = ParsePackage(":");
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty->PackageSystem, "");
  EXPECT_EQ(empty->PackageName, "");
  auto bad = ParsePackage("left-pad");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message(), "package format should be 'system:name', got: left-pad");
}

TEST(FociRequest, BulkBodyKeysPackagesByNameTheLaterOneWinning) {
  // The initializers follow the member order of PackageRequest, name first and system second, the
  // reverse of the system:name text.
  std::vector<handlers::PackageRequest> packages = {
      {"uuid", "go"}, {"a<b", "npm"}, {"uuid", "PYPI"}, {"", ""}};
  // Four packages give three entries, since the second "uuid" replaces the first and its system
  // stays "PYPI" as written. The map sorts by name, which puts the empty one first, and "<" is
  // escaped in keys and values alike.
  EXPECT_EQ(BulkRequestBody(packages),
            R"({"":{"packageName":"","packageSystem":""},)"
            R"("a\u003cb":{"packageName":"a\u003cb","packageSystem":"npm"},)"
            R"("uuid":{"packageName":"uuid","packageSystem":"PYPI"}})"
            "\n");
  EXPECT_EQ(BulkRequestBody({}), "{}\n");
}

// A refused body is quoted a piece at a time while it is let go: the quote is the one of the
// whole, wherever a character, a bad byte or an escape falls across the end of a piece.
TEST(FociRequest, BodyQuotedInPiecesIsQuotedAsAWhole) {
  struct Case {
    const char* name;
    std::string unit;  // repeated: a length prime to any piece's brings it across every end
    size_t bytes;      // how long the body is made
  } cases[] = {
      {"characters of two to four bytes", "a\u00e9\u20ac\U0001F600\"\\\n", 300000},
      {"bad bytes", "\xe2\x82\xff\x80\x80\x80\x80\x80\xf0\x9f\x98x", 300000},
      {"control and invisible characters", "\x01\x7f\u00ad\u202e\t{\"k\":1}", 300000},
      // Large enough for what has been quoted to be given back on the way.
      {"a large body", "{\"name\":\"\u00e9t\u00e9\",\"n\":12},", size_t{20} << 20},
      {"one byte", "x", 1},
      {"nothing", "", 0},
  };
  for (const Case& c : cases) {
    // Whole units are added until the length is reached, so the body may run slightly over: the
    // 13-byte unit of the first case gives 300001 bytes. That is more than four times
    // kQuotedPiece, so the text spans several pieces.
    std::string body;
    while (body.size() < c.bytes) body += c.unit;
    // The expected text has to be made first, because QuoteConsuming empties the body.
    const std::string want = "lead " + platform::format::Quote(body) + " tail";
    // The output starts with text of its own to show that the quote is appended and does not
    // replace what is there.
    std::string got = "lead ";
    QuoteConsuming(std::move(body), got, " tail");
    // Compared as a condition so that a mismatch does not print megabytes of text; the size check
    // after it gives a short hint instead.
    EXPECT_TRUE(got == want) << c.name;
    EXPECT_EQ(got.size(), want.size()) << c.name;
    // Looking at the body after the move is sound: the parameter is an rvalue reference, and the
    // function itself swaps the string for an empty one.
    EXPECT_TRUE(body.empty()) << c.name;
  }
}

TEST(FociRequest, NamesEachTextTheBulkRequestLeavesOut) {
  struct Case {
    std::string what;
    std::vector<handlers::PackageRequest> packages;
    std::vector<std::string> lines;
  };
  // The part shared by the expected lines, between the text that was kept and the repeated text
  // that was left out.
  const std::string tail = " has the same name; ask for it alone with `orvex get fi ";
  // The last package with a name is the one asked for, and systems are compared in lower case.
  // With npm, pypi, Npm for "debug", Npm is kept, npm equals it, and only pypi gets a line. With
  // go, GO, npm for "x", go and GO share the key "go:x", so the second adds no line.
  std::vector<Case> cases = {
      {"distinct names", {{"debug", "npm"}, {"requests", "pypi"}}, {}},
      {"exact repeat", {{"debug", "npm"}, {"debug", "npm"}}, {}},
      {"systems differing in letter case", {{"debug", "npm"}, {"debug", "NPM"}}, {}},
      {"the later system wins",
       {{"debug", "npm"}, {"debug", "pypi"}},
       {"npm:debug was not asked: pypi:debug" + tail + "npm:debug`"}},
      {"back to the first system: only the one between is left out",
       {{"debug", "npm"}, {"debug", "pypi"}, {"debug", "Npm"}},
       {"pypi:debug was not asked: Npm:debug" + tail + "pypi:debug`"}},
      {"a text left out twice is named once, in its first spelling",
       {{"x", "go"}, {"x", "GO"}, {"x", "npm"}},
       {"go:x was not asked: npm:x" + tail + "go:x`"}},
      {"names compare exactly", {{"Debug", "npm"}, {"debug", "pypi"}}, {}},
      {"escaped texts",
       {{"a\nb", "npm"}, {"a\nb", "go"}},
       {"\"npm:a\\nb\" was not asked: \"go:a\\nb\"" + tail + "\"npm:a\\nb\"`"}},
  };
  for (const auto& c : cases) {
    // Whole lists are compared, so an extra line or another order fails as well.
    EXPECT_EQ(UnaskedPackages(c.packages), c.lines) << c.what;
  }
}

}  // namespace
}  // namespace orvex::pkg::foreigninfluence
