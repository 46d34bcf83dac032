/*
 * Pins down the texts that ParseInt and ParseBool accept and the messages they give otherwise. The
 * integer cases share one table and one loop, which looks at the value or at the error depending
 * on the expected outcome. The boolean cases feed lists of spellings straight to the parser.
 */
#include "platform/cli/number.h"

#include <gtest/gtest.h>

namespace orvex::platform::cli {
namespace {

struct IntCase {
  std::string in;
  bool ok;
  int64_t value;      // when ok
  std::string error;  // when not ok
};

TEST(ParseIntTest, AcceptsSignsPrefixesAndUnderscores) {
  // A leading 0 means octal, so "017" is 1 * 8 + 7 = 15 while "08" fails on its 8. The magnitude
  // of INT64_MIN is one more than INT64_MAX, so a parser cannot simply negate a positive int64_t.
  const IntCase cases[] = {
      {"0", true, 0, ""},
      {"3", true, 3, ""},
      {"-3", true, -3, ""},
      {"+7", true, 7, ""},
      {"0x1F", true, 31, ""},
      {"0o17", true, 15, ""},
      {"017", true, 15, ""},
      {"0b101", true, 5, ""},
      {"1_000", true, 1000, ""},
      {"0x_1f", true, 31, ""},
      {"9223372036854775807", true, INT64_MAX, ""},
      {"-9223372036854775808", true, INT64_MIN, ""},
      {"", false, 0, R"("" is not a whole number)"},
      {"-", false, 0, R"("-" is not a whole number)"},
      {"abc", false, 0, R"("abc" is not a whole number)"},
      {"08", false, 0, R"("08" is not a whole number)"},
      {"0x", false, 0, R"("0x" is not a whole number)"},
      {"1__0", false, 0, R"("1__0" is not a whole number)"},
      {"_1", false, 0, R"("_1" is not a whole number)"},
      {"1_", false, 0, R"("1_" is not a whole number)"},
      {" 1", false, 0, R"(" 1" is not a whole number)"},
      {"9223372036854775808", false, 0,
       R"("9223372036854775808" is out of the 64-bit integer range)"},
      {"-99999999999999999999999", false, 0,
       R"("-99999999999999999999999" is out of the 64-bit integer range)"},
  };
  for (const auto& c : cases) {
    auto r = ParseInt(c.in);
    // Ends the test on a mismatch, since reading the value of a failed Result, or the error of a
    // good one, throws.
    ASSERT_EQ(r.ok(), c.ok) << c.in;
    if (c.ok) {
      EXPECT_EQ(*r, c.value) << c.in;
    } else {
      EXPECT_EQ(r.error().message(), c.error);
    }
  }
}

TEST(ParseBoolTest, AcceptsTheUsualSpellings) {
  // The star matters: a Result itself tests as true whenever parsing succeeded, even if it holds
  // false.
  for (const char* t : {"1", "t", "T", "TRUE", "true", "True"}) EXPECT_TRUE(*ParseBool(t)) << t;
  for (const char* f : {"0", "f", "F", "FALSE", "false", "False"}) EXPECT_FALSE(*ParseBool(f)) << f;
  for (const char* bad : {"", "yes", "tRUE", "2"}) EXPECT_FALSE(ParseBool(bad).ok()) << bad;
  EXPECT_EQ(ParseBool("yes").error().message(), R"("yes" is not true or false)");
}

}  // namespace
}  // namespace orvex::platform::cli
