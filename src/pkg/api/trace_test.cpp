/*
 * Compares exact output strings for the header block and the durations of a trace, and for the
 * JSON indenting that trace bodies go through.
 */
#include "pkg/api/trace.h"

#include <gtest/gtest.h>

#include "platform/json/reindent.h"

namespace orvex::pkg::api {
namespace {

TEST(TraceHeaders, SortsJoinsAndMasks) {
  // The two spellings of Accept must merge into one line with their values in the order given,
  // while "X-Oauth-Thing" is masked only because "auth" occurs inside it.
  platform::http::Headers h = {{"user-agent", "u"},    {"Authorization", "Bearer t"},
                               {"X-Api-Token", "t"},   {"Accept", "a"},
                               {"accept", "b"},        {"Proxy-Authorization", "p"},
                               {"X-Oauth-Thing", "o"}, {"Cookie", "c=1"},
                               {"Set-Cookie", "s=2"}};
  EXPECT_EQ(TraceHeaders(h),
            "\tAccept: a, b\n"
            "\tAuthorization: ********************\n"
            "\tCookie: ********************\n"
            "\tProxy-Authorization: ********************\n"
            "\tSet-Cookie: ********************\n"
            "\tUser-Agent: u\n"
            "\tX-Api-Token: ********************\n"
            "\tX-Oauth-Thing: ********************\n");
}

TEST(FormatDuration, WritesTheLargestFittingUnit) {
  using std::chrono::nanoseconds;
  EXPECT_EQ(FormatDuration(nanoseconds(0)), "0s");
  EXPECT_EQ(FormatDuration(nanoseconds(850)), "850ns");
  // From here on the values have a fraction, so the dropping of trailing zeros is tested along
  // with the unit.
  EXPECT_EQ(FormatDuration(nanoseconds(1500)), "1.5µs");
  EXPECT_EQ(FormatDuration(nanoseconds(2345678)), "2.345678ms");
  EXPECT_EQ(FormatDuration(nanoseconds(62500000000)), "1m2.5s");
}

TEST(Reindent, KeepsTokensAndOrder) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {R"({"z":1.50,"a":[1e3,{}],"s":"x\"y"})",
       "{\n   \"z\": 1.50,\n   \"a\": [\n      1e3,\n      {}\n   ],\n   \"s\": \"x\\\"y\"\n}"},
      {" [ ] ", "[]"},
      {"null", "null"},
  };
  for (const auto& c : cases) {
    auto got = platform::json::Reindent(c.in, "   ");
    ASSERT_TRUE(got.ok()) << got.error().message();
    EXPECT_EQ(*got, c.want);
  }
  // In turn: an unclosed object, an unclosed array, a missing colon, a second value, a key that is
  // not a string, and a bare word.
  for (const char* bad : {"{", "[1,", "{\"a\" 1}", "[1] 2", "{1:2}", "x"}) {
    EXPECT_FALSE(platform::json::Reindent(bad, "   ").ok()) << bad;
  }
}

}  // namespace
}  // namespace orvex::pkg::api
