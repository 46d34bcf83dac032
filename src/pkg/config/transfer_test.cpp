/*
 * Checks how transfer settings are loaded, with a map in place of the process environment so that
 * real variables have no influence. Each test passes its variables through one helper, then
 * compares either the two numbers or the exact error text.
 */
#include "pkg/config/transfer.h"

#include <gtest/gtest.h>

#include <map>

namespace orvex::pkg::config {
namespace {

Result<TransferSettings> Load(std::map<std::string, std::string> env) {
  // Capturing env by reference is sound because the lookup is only called before Load returns.
  return LoadTransferSettings([&env](const char* name) -> std::optional<std::string> {
    auto it = env.find(name);
    // An absent name gives nullopt, while a name mapped to "" gives an empty string, so both ways
    // to the fallback can be tested.
    if (it == env.end()) return std::nullopt;
    return it->second;
  });
}

TEST(TransferSettingsTest, UnsetOrEmptyLeavesTheDefaults) {
  for (const auto& env :
       {std::map<std::string, std::string>{}, {{"ORVEX_PARALLEL", ""}, {"ORVEX_RETRIES", ""}}}) {
    auto s = Load(env);
    // The assertion has to stop the test here, since the lines below dereference the result.
    ASSERT_TRUE(s.ok()) << s.error().message();
    EXPECT_EQ(s->parallel, 1);
    EXPECT_EQ(s->retries, 0);
  }
}

TEST(TransferSettingsTest, ReadsWholeNumbersInRange) {
  struct Case {
    const char* parallel;
    const char* retries;
    int wantParallel, wantRetries;
  };
  // Covers both ends of each range, leading zeros read as decimal ("08" is 8), and one variable
  // falling back while the other is set.
  for (const Case& c : {Case{"1", "0", 1, 0}, Case{"64", "10", 64, 10}, Case{"08", "007", 8, 7},
                        Case{"16", "", 16, 0}, Case{"", "3", 1, 3}}) {
    auto s = Load({{"ORVEX_PARALLEL", c.parallel}, {"ORVEX_RETRIES", c.retries}});
    ASSERT_TRUE(s.ok()) << c.parallel << " " << c.retries << ": " << s.error().message();
    EXPECT_EQ(s->parallel, c.wantParallel) << c.parallel;
    EXPECT_EQ(s->retries, c.wantRetries) << c.retries;
  }
}

TEST(TransferSettingsTest, RefusesAnythingElseQuotingIt) {
  struct Case {
    const char* variable;
    std::string value;
    const char* want;
  };
  // "65" is refused by the range test after the loop, the long run of nines within it, before
  // value can overflow. The raw strings hold a backslash and an n for the newline, so the message
  // must show it escaped.
  const Case cases[] = {
      {"ORVEX_PARALLEL", "abc", R"(ORVEX_PARALLEL must be a whole number from 1 to 64, got "abc")"},
      {"ORVEX_PARALLEL", "0", R"(ORVEX_PARALLEL must be a whole number from 1 to 64, got "0")"},
      {"ORVEX_PARALLEL", "65", R"(ORVEX_PARALLEL must be a whole number from 1 to 64, got "65")"},
      {"ORVEX_PARALLEL", "+8", R"(ORVEX_PARALLEL must be a whole number from 1 to 64, got "+8")"},
      {"ORVEX_PARALLEL", "8 ", R"(ORVEX_PARALLEL must be a whole number from 1 to 64, got "8 ")"},
      {"ORVEX_PARALLEL", "-1", R"(ORVEX_PARALLEL must be a whole number from 1 to 64, got "-1")"},
      {"ORVEX_PARALLEL", "4.0", R"(ORVEX_PARALLEL must be a whole number from 1 to 64, got "4.0")"},
      {"ORVEX_PARALLEL", "99999999999999999999999",
       R"(ORVEX_PARALLEL must be a whole number from 1 to 64, got "99999999999999999999999")"},
      {"ORVEX_PARALLEL", std::string("8\n", 2),
       R"(ORVEX_PARALLEL must be a whole number from 1 to 64, got "8\n")"},
      {"ORVEX_RETRIES", "x", R"(ORVEX_RETRIES must be a whole number from 0 to 10, got "x")"},
      {"ORVEX_RETRIES", "11", R"(ORVEX_RETRIES must be a whole number from 0 to 10, got "11")"},
      {"ORVEX_RETRIES", "-0", R"(ORVEX_RETRIES must be a whole number from 0 to 10, got "-0")"},
  };
  for (const Case& c : cases) {
    // The other variable stays unset and falls back, so the error can only come from the one under
    // test.
    auto s = Load({{c.variable, c.value}});
    ASSERT_FALSE(s.ok()) << c.value;
    EXPECT_EQ(s.error().message(), c.want);
  }
}

// Both values are bad, so the message shows which variable is read first.
TEST(TransferSettingsTest, ParallelIsCheckedFirst) {
  auto s = Load({{"ORVEX_PARALLEL", "abc"}, {"ORVEX_RETRIES", "x"}});
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().message(),
            R"(ORVEX_PARALLEL must be a whole number from 1 to 64, got "abc")");
}

}  // namespace
}  // namespace orvex::pkg::config
