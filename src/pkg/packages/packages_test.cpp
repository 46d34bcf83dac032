/*
 * Checks the printed package results as text, in the JSON form and in the table form. Both tests
 * go through Print, which runs OutputResults on a writer and returns what was written. The table
 * test looks for telling pieces of the output and for its exact start and end, not for the whole
 * text.
 */
#include "pkg/packages/packages.h"

#include <gtest/gtest.h>

#include "platform/json/testing.h"
#include "platform/output/form.h"

namespace orvex::pkg::packages {
namespace {

using platform::json::Value;
using platform::json::testing::ParseOrFail;
using platform::json::testing::PrintedOrFail;

std::string Print(const char* format, const std::vector<Value>& found,
                  const std::vector<std::string>& notFound) {
  return PrintedOrFail([&](platform::output::Writer& out) {
    return OutputResults(platform::output::FormOf(format), found, notFound, out);
  });
}

TEST(PackageOutput, JsonFormIsAnArrayOrEmpty) {
  EXPECT_EQ(Print("json", {}, {"x:y"}), "[]\n");
  // A lone null answer counts as nothing found.
  EXPECT_EQ(Print("json", {Value()}, {}), "[]\n");
  // The members come out sorted by key, "a" before "b", though the input has them the other way
  // round.
  EXPECT_EQ(Print("json", {ParseOrFail(R"({"b":1,"a":null})")}, {}),
            "[\n  {\n    \"a\": null,\n    \"b\": 1\n  }\n]\n");
}

TEST(PackageOutput, PrettyFormDrawsALocationRowPerGeocodedLocation) {
  // Most location keys are left out on purpose, so that their cells show <nil>.
  std::string printed =
      Print("pretty", {ParseOrFail(R"({"RepositoryID": 52589524, "Repository": "uuid",
                                 "GeocodedLocation": [{"CountryName": "Norway", "Timestamp": 1}],
                                 "RepositoryHistory": [{"ID": 7.5, "IsFork": false}]})")},
            {"npm:nothing"});
  // The location row: the answer's id and name, then the location's fields by "%v".
  EXPECT_NE(printed.find("| 52589524 | uuid       | <nil>            | <nil>              | <nil>  "
                         "                | Norway      |"),
            std::string::npos)
      << printed;
  // The history id by "%.0f" (ties to even), other fields by "%v".
  EXPECT_NE(printed.find("| 8  | <nil> |"), std::string::npos) << printed;
  EXPECT_NE(printed.find("| false  |"), std::string::npos) << printed;
  // 103 is one line feed, 100 equals signs, another line feed and the "F" of "Found".
  EXPECT_EQ(printed.substr(0, 103), "\n" + std::string(100, '=') + "\nF");
  // 47 is 4 for the last dash with three line feeds, 31 for the heading line and 12 for
  // "npm:nothing" with its line feed.
  EXPECT_EQ(printed.substr(printed.size() - 47),
            "-\n\n\nFailed to find these packages:\nnpm:nothing\n");
}

}  // namespace
}  // namespace orvex::pkg::packages
