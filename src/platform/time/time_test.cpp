/*
 * Checks the calendar arithmetic and the RFC 3339 reader and writer against fixed texts. Accepted
 * texts are parsed and formatted again, which would hide errors that cancel out; the literal Unix
 * time guards against those.
 */
#include "platform/time/time.h"

#include <gtest/gtest.h>

namespace orvex::platform::time {
namespace {

// Ties the constant behind a default Time to the arithmetic of FromCivil: both must give the same
// second, with offset 0.
TEST(TimeTest, ZeroTime) {
  Time zero;
  EXPECT_TRUE(zero.IsZero());
  EXPECT_EQ(zero, Time::FromCivil(1, 1, 1, 0, 0, 0, 0, 0));
  EXPECT_EQ(*FormatRfc3339(zero), "0001-01-01T00:00:00Z");
}

TEST(TimeTest, ParsesAndFormatsRfc3339) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : {
           // The output differs where a fraction is trimmed or cut to nine digits and where +00:00
           // becomes Z. January of year 0000 counts as year -1 from March, which takes the
           // negative branch of DaysFromCivil. The 9999 case falls in year 10000 in UTC but is
           // still written, as the year is judged in the time's own zone.
           Case{"2025-01-31T14:05:09Z", "2025-01-31T14:05:09Z"},
           Case{"2025-01-31T14:05:09.500Z", "2025-01-31T14:05:09.5Z"},
           Case{"2025-01-31T14:05:09.000Z", "2025-01-31T14:05:09Z"},
           Case{"2025-01-31T14:05:09.1234567891Z", "2025-01-31T14:05:09.123456789Z"},
           Case{"2025-01-31T14:05:09+02:00", "2025-01-31T14:05:09+02:00"},
           Case{"2025-01-31T14:05:09-05:30", "2025-01-31T14:05:09-05:30"},
           Case{"2025-01-31T14:05:09+00:00", "2025-01-31T14:05:09Z"},
           Case{"2024-02-29T23:59:59Z", "2024-02-29T23:59:59Z"},
           Case{"0000-01-01T00:00:00Z", "0000-01-01T00:00:00Z"},
           Case{"9999-12-31T23:59:59-23:59", "9999-12-31T23:59:59-23:59"},
           Case{"1969-12-31T23:59:59.25Z", "1969-12-31T23:59:59.25Z"},
       }) {
    Result<Time> t = ParseRfc3339(c.in);
    ASSERT_TRUE(t.ok()) << c.in;
    EXPECT_EQ(*FormatRfc3339(*t), c.out) << c.in;
  }
  Time t = *ParseRfc3339("2025-01-31T14:05:09+02:00");
  EXPECT_EQ(t.unix_seconds(), 1738332309 - 2 * 3600);  // 14:05:09Z less two hours
  EXPECT_EQ(t.offset_seconds(), 7200);
}

TEST(TimeTest, RejectsOtherTexts) {
  // The texts with a one-digit month or hour are still 19 characters long, so they pass the length
  // test and fail at the field itself.
  for (const char* in : {"",
                         "2025-01-31",
                         "2025-01-31 14:05:09Z",
                         "2025-01-31T14:05:09",
                         "2025-01-31T14:05:09z",
                         "2025-1-31T14:05:09Z",
                         "2025-02-30T14:05:09Z",
                         "2023-02-29T00:00:00Z",
                         "2025-13-01T00:00:00Z",
                         "2025-01-31T24:00:00Z",
                         "2025-01-31T14:60:09Z",
                         "2025-01-31T14:05:60Z",
                         "2025-01-31T14:05:09.Z",
                         "2025-01-31T14:05:09+0200",
                         "2025-01-31T14:05:09+24:00",
                         "2025-01-31T14:05:09Zx",
                         "2025-01-31T4:05:09Z",
                         "20250-01-31T14:05:09Z",
                         "2025-01-31T14:05:09+02:60",
                         "\xff\xfe"}) {
    Result<Time> t = ParseRfc3339(in);
    ASSERT_FALSE(t.ok()) << in;
    EXPECT_EQ(t.error().message(), "not an RFC 3339 date-time");
  }
}

}  // namespace
}  // namespace orvex::platform::time
