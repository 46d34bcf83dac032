/*
 * Converts between Unix seconds with a zone offset and calendar fields, and reads and writes those
 * as RFC 3339 text. ParseRfc3339 checks the position and range of each field before FromCivil
 * computes days, then seconds, and subtracts the offset. FormatRfc3339 goes the other way: ToCivil
 * adds the offset back and splits the sum into days and seconds of the day. FromCivil checks no
 * ranges itself, so callers must pass fields that exist.
 */
#include "platform/time/time.h"

namespace orvex::platform::time {
namespace {

// Days from 1970-01-01 to the given proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Counts years from March, so that a leap day ends its year: January and February belong to the
  // year before.
  y -= m <= 2;
  // Integer division truncates toward zero, so negative years are shifted to round down: -1 gives
  // era -1 and year 399 of it.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // March is month 0 here, and (153 * month + 2) / 5 is the number of days before it: 31 for April
  // (155 / 5).
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. The last day of an era, 146096, gives 145999 /
  // 365 = 399, not 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

bool IsLeap(int64_t y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysIn(int64_t y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Reads exactly `n` digits at `pos`.
bool Digits(std::string_view s, size_t pos, size_t n, int& value) {
  if (pos + n > s.size()) return false;
  value = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

Error NotRfc3339(std::string_view) {
  return Error("not an RFC 3339 date-time");
}

}  // namespace

Time Time::FromCivil(int64_t year, int month, int day, int hour, int minute, int second,
                     int32_t nanos, int32_t offset_seconds) {
  int64_t local = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  return Time(local - offset_seconds, nanos, offset_seconds);
}

Time::Civil Time::ToCivil() const {
  int64_t local = unix_ + offset_;
  // Rounds down, so that `secs` is never negative: -1 gives day -1 and 86399 seconds, which is
  // 23:59:59 on 1969-12-31.
  int64_t days = local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
  int64_t secs = local - days * 86400;
  Civil c{};
  CivilFromDays(days, c.year, c.month, c.day);
  c.hour = static_cast<int>(secs / 3600);
  c.minute = static_cast<int>(secs / 60 % 60);
  c.second = static_cast<int>(secs % 60);
  return c;
}

Result<Time> ParseRfc3339(std::string_view s) {
  int year, month, day, hour, minute, second;
  // The length is tested before the first fixed index, s[4]; the first Digits call checks its own
  // bounds.
  if (!Digits(s, 0, 4, year) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, month) ||
      s[7] != '-' || !Digits(s, 8, 2, day) || s[10] != 'T' || !Digits(s, 11, 2, hour) ||
      s[13] != ':' || !Digits(s, 14, 2, minute) || s[16] != ':' || !Digits(s, 17, 2, second)) {
    return NotRfc3339(s);
  }
  // The month is tested before DaysIn, which uses it as an index.
  if (month < 1 || month > 12 || day < 1 || day > DaysIn(year, month) || hour > 23 || minute > 59 ||
      second > 59) {
    return NotRfc3339(s);
  }
  size_t pos = 19;
  int32_t nanos = 0;
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    size_t start = pos;
    // The weight of the next digit: ".5" adds 5 * 100000000. After nine digits it is 0, so further
    // ones are read but add nothing.
    int32_t scale = 100000000;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      nanos += (s[pos] - '0') * scale;
      scale /= 10;
      ++pos;
    }
    if (pos == start) return NotRfc3339(s);
  }
  int32_t offset = 0;
  if (pos < s.size() && s[pos] == 'Z') {
    ++pos;
  } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    int oh, om;
    if (!Digits(s, pos + 1, 2, oh) || pos + 3 >= s.size() || s[pos + 3] != ':' ||
        !Digits(s, pos + 4, 2, om) || oh > 23 || om > 59) {
      return NotRfc3339(s);
    }
    offset = (oh * 3600 + om * 60) * (s[pos] == '-' ? -1 : 1);
    pos += 6;
  } else {
    return NotRfc3339(s);
  }
  if (pos != s.size()) return NotRfc3339(s);
  return Time::FromCivil(year, month, day, hour, minute, second, nanos, offset);
}

void AppendPadded(std::string& out, int64_t value, int width) {
  if (value < 0) {
    out.push_back('-');
    value = -value;
  }
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out.append(digits);
}

std::string FractionText(int32_t nanos) {
  if (nanos == 0) return "";
  std::string digits;
  // All nine places are needed before trimming: 500000 becomes "000500000", then ".0005".
  AppendPadded(digits, nanos, 9);
  while (digits.back() == '0') digits.pop_back();
  return "." + digits;
}

Time LocalTime(std::chrono::system_clock::time_point t) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  int64_t secs = ns / 1000000000;
  int64_t frac = ns % 1000000000;
  // Before 1970 the remainder can be negative; borrowing a second keeps the nanoseconds in [0,
  // 1e9): -1 ns becomes second -1 and 999999999.
  if (frac < 0) {
    frac += 1000000000;
    secs -= 1;
  }
  return Time(secs, static_cast<int32_t>(frac), LocalOffset(secs));
}

Result<std::string> FormatRfc3339(const Time& t) {
  Time::Civil c = t.ToCivil();
  if (c.year < 0 || c.year > 9999) return Error("year outside of range [0,9999]");
  std::string out;
  out.reserve(35);
  AppendPadded(out, c.year, 4);
  out.push_back('-');
  AppendPadded(out, c.month, 2);
  out.push_back('-');
  AppendPadded(out, c.day, 2);
  out.push_back('T');
  AppendPadded(out, c.hour, 2);
  out.push_back(':');
  AppendPadded(out, c.minute, 2);
  out.push_back(':');
  AppendPadded(out, c.second, 2);
  out.append(FractionText(t.nanos()));
  int32_t off = t.offset_seconds();
  if (off == 0) {
    out.push_back('Z');
  } else {
    out.push_back(off < 0 ? '-' : '+');
    if (off < 0) off = -off;
    AppendPadded(out, off / 3600, 2);
    out.push_back(':');
    AppendPadded(out, off / 60 % 60, 2);
  }
  return out;
}

}  // namespace orvex::platform::time
