/*
 * Checks how user ids are parsed and how user records are printed in both forms. Print runs
 * OutputResults with the given form, records and ids and returns the text, so that the tests can
 * compare exact layouts, including separators and empty lines.
 */
#include "pkg/user/user.h"

#include <gtest/gtest.h>

#include "pkg/user/get.h"
#include "platform/json/testing.h"
#include "platform/output/form.h"

namespace orvex::pkg::user {
namespace {

using platform::json::Value;
using platform::json::testing::ParseOrFail;
using platform::json::testing::PrintedOrFail;

std::string Print(const char* format, const std::vector<Value>& result,
                  const std::vector<int64_t>& invalid) {
  return PrintedOrFail([&](platform::output::Writer& out) {
    return OutputResults(platform::output::FormOf(format), result, invalid, out);
  });
}

TEST(UserID, DecimalOnlyWithinTheSigned64BitRange) {
  // A null `error` marks a text that must parse. For the others `id` is not looked at.
  struct Case {
    const char* text;
    int64_t id;
    const char* error;
  };
  // The limits are tested on both sides, at the last valid value and one beyond. The last case is
  // both too long and malformed: the stray "x" must win, giving a syntax error rather than a range
  // error.
  for (const Case& c : {
           Case{"1234567", 1234567, nullptr},
           Case{"+0123", 123, nullptr},
           Case{"-42", -42, nullptr},
           Case{"9223372036854775807", INT64_MAX, nullptr},
           Case{"-9223372036854775808", INT64_MIN, nullptr},
           Case{"9223372036854775808", 0, R"(parsing "9223372036854775808": value out of range)"},
           Case{"-9223372036854775809", 0, R"(parsing "-9223372036854775809": value out of range)"},
           Case{"", 0, R"(parsing "": invalid syntax)"},
           Case{"+", 0, R"(parsing "+": invalid syntax)"},
           Case{"abc", 0, R"(parsing "abc": invalid syntax)"},
           Case{"12.5", 0, R"(parsing "12.5": invalid syntax)"},
           Case{"0x10", 0, R"(parsing "0x10": invalid syntax)"},
           Case{"1_000", 0, R"(parsing "1_000": invalid syntax)"},
           Case{" 1", 0, R"(parsing " 1": invalid syntax)"},
           Case{"99999999999999999999x", 0, R"(parsing "99999999999999999999x": invalid syntax)"},
       }) {
    auto id = ParseUserID(c.text);
    if (c.error == nullptr) {
      ASSERT_TRUE(id.ok()) << c.text;
      EXPECT_EQ(*id, c.id) << c.text;
    } else {
      // ASSERT is needed here, since reading the error of a result that succeeded would make no
      // sense.
      ASSERT_FALSE(id.ok()) << c.text;
      EXPECT_EQ(id.error().message(), c.error);
    }
  }
}

TEST(UserOutput, JsonFormIsAnArrayOfTheRecordsOrEmpty) {
  // One null record means nothing was found, and must give an empty array rather than [null].
  EXPECT_EQ(Print("json", {Value()}, {}), "[]\n");
  // The id 5 was not found, and the JSON form leaves it out.
  EXPECT_EQ(Print("json", {}, {5}), "[]\n");
  EXPECT_EQ(Print("json", {ParseOrFail(R"({"ID": 1, "Logins": ["a"]})")}, {5}),
            "[\n  {\n    \"ID\": 1,\n    \"Logins\": [\n      \"a\"\n    ]\n  }\n]\n");
}

TEST(UserOutput, EachListItemOnALineOfItsCell) {
  // Each member tests one rule of the list cells. Numbers in a list take the exponent form, though
  // the ID does not. Of the four repositories only two give a line: the object without a URL and
  // the bare string are skipped, while the null URL prints <nil>. Twitter is a text, not a list,
  // so its cell is empty like those of the missing members. The record takes three lines because
  // Names has three items.
  std::string printed = Print("pretty", {ParseOrFail(R"({"ID": 583231,
      "Logins": ["octocat", "octo"], "Names": [1234567, true, null],
      "Repositories": [{"URL": "https://github.com/octocat/x"}, {"Name": "no url"}, {"URL": null},
                       "https://github.com/not/an/object"],
      "Twitter": "octocat", "Companies": []})")},
                              {});
  // clang-format off
  EXPECT_EQ(printed, std::string(100, '-') + "\nFound 1 users:\n\n" + R"(+--------+---------+--------------+-----------+--------+------------------------------+------+----------+---------+-----------+
| ID     | LOGINS  | NAMES        | LOCATIONS | EMAILS | REPOSITORIES                 | BIOS | WEBSITES | TWITTER | COMPANIES |
+--------+---------+--------------+-----------+--------+------------------------------+------+----------+---------+-----------+
| 583231 | octocat | 1.234567e+06 |           |        | https://github.com/octocat/x |      |          |         |           |
|        | octo    | true         |           |        | <nil>                        |      |          |         |           |
|        |         | <nil>        |           |        |                              |      |          |         |           |
+--------+---------+--------------+-----------+--------+------------------------------+------+----------+---------+-----------+
)");
  // clang-format on
}

TEST(UserOutput, MissingIdAndTheIdsNotFound) {
  std::string printed = Print(
      "pretty", {ParseOrFail(R"({"Logins": ["a"]})"), ParseOrFail(R"({"ID": 2.5})")}, {7, -8});
  // The missing ID prints as ten characters, which sets the width of that column in the first
  // table.
  EXPECT_NE(printed.find("| %!f(<nil>) | a      |"), std::string::npos) << printed;
  // Here the column is only as wide as its title "ID", which shows that the second table does not
  // take its widths from the first. The fraction in 2.5 is gone.
  EXPECT_NE(printed.find("| 2  |        |"), std::string::npos) << printed;
  // The cut covers 100 dashes, 17 characters of heading with its newlines, and the first corner of
  // the table.
  EXPECT_EQ(printed.substr(0, 118), std::string(100, '-') + "\nFound 2 users:\n\n+");
  // No empty line between the last table and the ids.
  EXPECT_EQ(printed.substr(printed.size() - 39), "-+\nFailed to find these user IDs:\n7\n-8\n");
}

TEST(UserOutput, OnlyIdsNotFound) {
  // Without a record there is no dashed line and no heading, only the ids.
  EXPECT_EQ(Print("pretty", {}, {1, 2}), "Failed to find these user IDs:\n1\n2\n");
  // A single null record with no ids to report prints nothing at all, unlike the "[]" of the JSON
  // form.
  EXPECT_EQ(Print("pretty", {Value()}, {}), "");
}

}  // namespace
}  // namespace orvex::pkg::user
