/*
 * Checks signed 64-bit decimal parsing, and the JSON form of commit counts printed through an
 * in-memory writer. Print ties the output tests together by turning a form name and a counts value
 * into the printed text for repository "7".
 */
#include "pkg/repo/repo.h"

#include <gtest/gtest.h>

#include "platform/json/testing.h"
#include "platform/output/form.h"

namespace orvex::pkg::repo {
namespace {

TEST(ParseDecimalInt, SignAndDigitsWithinTheRange) {
  const struct {
    const char* text;
    int64_t value;
  } good[] = {
      {"0", 0},
      {"+52589524", 52589524},
      {"-0", 0},
      {"000123", 123},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
  };
  for (const auto& c : good) {
    auto n = ParseDecimalInt(c.text);
    ASSERT_TRUE(n) << c.text;
    EXPECT_EQ(*n, c.value) << c.text;
  }
  // Blanks are not trimmed, and a sign needs digits after it. The two 19-digit texts lie one past
  // INT64_MAX and one below INT64_MIN, so wrapping or clamping would show here.
  for (const char* bad : {"", "+", "-", " 1", "1 ", "abc", "file:1", "1.0", "0x10", "1_000", "++1",
                          "9223372036854775808", "-9223372036854775809", "99999999999999999999"}) {
    EXPECT_FALSE(ParseDecimalInt(bad)) << bad;
  }
}

std::string Print(const char* format, const CommitCounts& counts) {
  return platform::json::testing::PrintedOrFail([&](platform::output::Writer& out) {
    return OutputCommitCountResults(platform::output::FormOf(format), counts, "7", out);
  });
}

TEST(CommitCountOutput, ReturnedCountFallsBackToTheCommitsReceived) {
  CommitCounts counts;
  counts.Commits = std::vector<GithubCommitCount>(3);
  // Sixteen characters cover the quoted name (12), the colon and blank (2), one digit and the
  // comma. A longer count would need a longer cut.
  auto returned = [](const std::string& json) {
    return json.substr(json.find("\"NumCommits\""), 16);
  };
  EXPECT_EQ(returned(Print("json", counts)), "\"NumCommits\": 3,");
  // A count that is set wins over the three commits in the list.
  counts.NumCommits = 5;
  EXPECT_EQ(returned(Print("json", counts)), "\"NumCommits\": 5,");
  counts.NumCommits = 0;
  counts.Commits = std::vector<GithubCommitCount>();
  EXPECT_EQ(Print("json", counts),
            "{\n  \"TotalCommits\": 0,\n  \"NumCommits\": 0,\n  \"Commits\": []\n}\n");
}

}  // namespace
}  // namespace orvex::pkg::repo
