#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/errors/error.h"

namespace orvex::platform::time {

// A point in time together with the zone offset it was written in. The zero value is
// 0001-01-01 00:00:00 UTC.
class Time {
 public:
  Time() = default;
  // `unix_seconds` counts from 1970-01-01 00:00:00 UTC; `nanos` is in [0, 1e9); the offset is
  // the zone's distance from UTC in seconds (east positive).
  Time(int64_t unix_seconds, int32_t nanos, int32_t offset_seconds)
      : unix_(unix_seconds), nanos_(nanos), offset_(offset_seconds) {}

  // The time of the given calendar fields in a zone `offset_seconds` from UTC.
  static Time FromCivil(int64_t year, int month, int day, int hour, int minute, int second,
                        int32_t nanos, int32_t offset_seconds);

  int64_t unix_seconds() const { return unix_; }
  int32_t nanos() const { return nanos_; }
  int32_t offset_seconds() const { return offset_; }
  bool IsZero() const { return unix_ == kZeroUnix && nanos_ == 0; }

  // Calendar fields as seen in the time's own zone.
  struct Civil {
    int64_t year;
    int month, day, hour, minute, second;
  };
  Civil ToCivil() const;

  friend bool operator==(const Time& a, const Time& b) {
    return a.unix_ == b.unix_ && a.nanos_ == b.nanos_ && a.offset_ == b.offset_;
  }

  static constexpr int64_t kZeroUnix = -62135596800;  // 0001-01-01 00:00:00 UTC

 private:
  int64_t unix_ = kZeroUnix;
  int32_t nanos_ = 0;
  int32_t offset_ = 0;
};

// The local zone's distance from UTC at the moment `unix_seconds`, in seconds (east positive).
int32_t LocalOffset(int64_t unix_seconds);

// The local zone's abbreviation at the moment `unix_seconds` ("CET", "EDT"), when the local
// zone is `offset_seconds` east of UTC then and has a name for it; "" otherwise.
std::string LocalZoneAbbreviation(int64_t unix_seconds, int32_t offset_seconds);

// A moment of the system clock as a Time in the local zone.
Time LocalTime(std::chrono::system_clock::time_point t);

// Reads an RFC 3339 date-time: YYYY-MM-DDTHH:MM:SS, an optional fraction of a second after a
// point (digits beyond nanoseconds are dropped), then "Z" or an offset ±HH:MM. The date and
// time must exist.
Result<Time> ParseRfc3339(std::string_view text);

// RFC 3339 with the fraction only when it is not zero (trailing zeros removed) and "Z" for a
// zero offset. Fails when the year has more or less than four digits.
Result<std::string> FormatRfc3339(const Time& t);

// The fraction of a second as "." and digits without trailing zeros, or "" when zero.
std::string FractionText(int32_t nanos);

// Appends a number with at least `width` digits, zero-filled, with "-" when negative.
void AppendPadded(std::string& out, int64_t value, int width);

}  // namespace orvex::platform::time
