/*
 * Parses the texts given to count flags and switches. ParseInt takes an optional sign, a base
 * prefix and underscores between digits, gathers the magnitude unsigned and applies the sign at
 * the end; ParseBool accepts a fixed list of spellings. Errors quote the text as it was typed.
 */
#include "platform/cli/number.h"

#include "platform/format/quote.h"

namespace orvex::platform::cli {
namespace {

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

Error NotAWholeNumber(std::string_view s) {
  return Error(format::Quote(s) + " is not a whole number");
}

// Underscores must stand between digits (or after a base prefix), never at an end.
bool UnderscoreOK(std::string_view s) {
  // Holds the kind of the previous character: "^" at the start, "0" for a digit or base prefix,
  // "_" for an underscore, "!" for anything else.
  char saw = '^';
  size_t i = 0;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  bool hex = false;
  if (s.size() >= 2 && s[0] == '0' &&
      (Lower(s[1]) == 'b' || Lower(s[1]) == 'o' || Lower(s[1]) == 'x')) {
    i = 2;
    saw = '0';
    hex = Lower(s[1]) == 'x';
  }
  for (; i < s.size(); ++i) {
    char c = Lower(s[i]);
    if ((c >= '0' && c <= '9') || (hex && c >= 'a' && c <= 'f')) {
      saw = '0';
      continue;
    }
    if (c == '_') {
      if (saw != '0') return false;
      saw = '_';
      continue;
    }
    if (saw == '_') return false;
    saw = '!';
  }
  return saw != '_';
}

}  // namespace

Result<int64_t> ParseInt(std::string_view s) {
  // Kept because s is shortened below, while messages and the underscore check need the full text.
  const std::string_view whole = s;
  if (s.empty()) return NotAWholeNumber(whole);
  bool negative = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  unsigned base = 10;
  if (s.size() >= 1 && s[0] == '0') {
    // A prefix needs something after it. A bare "0x" falls through to octal, where "x" is refused
    // as a digit.
    if (s.size() >= 3 && Lower(s[1]) == 'x') {
      base = 16;
      s.remove_prefix(2);
    } else if (s.size() >= 3 && Lower(s[1]) == 'o') {
      base = 8;
      s.remove_prefix(2);
    } else if (s.size() >= 3 && Lower(s[1]) == 'b') {
      base = 2;
      s.remove_prefix(2);
    } else {
      // A leading zero means octal: "010" is 8, "08" is refused, and "0" alone returns at once.
      base = 8;
      s.remove_prefix(1);
      if (s.empty()) return static_cast<int64_t>(0);
    }
  }
  if (s.empty()) return NotAWholeNumber(whole);
  bool underscores = false;
  bool overflow = false;
  uint64_t n = 0;
  for (char ch : s) {
    char c = Lower(ch);
    unsigned d;
    if (c == '_') {
      underscores = true;
      continue;
    } else if (c >= '0' && c <= '9') {
      d = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'z') {
      d = static_cast<unsigned>(c - 'a' + 10);
    } else {
      return NotAWholeNumber(whole);
    }
    if (d >= base) return NotAWholeNumber(whole);
    // The remaining characters are still checked after an overflow, so a long text with a bad
    // character is reported as not a number instead of out of range.
    if (overflow) continue;
    // Tests before multiplying, since n * base + d would wrap silently in unsigned arithmetic.
    if (n > (UINT64_MAX - d) / base) {
      overflow = true;
      continue;
    }
    n = n * base + d;
  }
  if (underscores && !UnderscoreOK(whole)) return NotAWholeNumber(whole);
  // The negative side reaches one further: -9223372036854775808 is accepted, the same number
  // without its sign is not.
  const uint64_t limit = uint64_t{1} << 63;
  if (overflow || (!negative && n >= limit) || (negative && n > limit)) {
    return Error(format::Quote(whole) + " is out of the 64-bit integer range");
  }
  // Negating while still unsigned covers the lowest value, whose magnitude of 2^63 does not fit in
  // int64_t.
  if (negative) return static_cast<int64_t>(0 - n);
  return static_cast<int64_t>(n);
}

Result<bool> ParseBool(std::string_view s) {
  // Mixed spellings outside the list, such as "tRUE", are refused.
  if (s == "1" || s == "t" || s == "T" || s == "TRUE" || s == "true" || s == "True") return true;
  if (s == "0" || s == "f" || s == "F" || s == "FALSE" || s == "false" || s == "False") {
    return false;
  }
  return Error(format::Quote(s) + " is not true or false");
}

}  // namespace orvex::platform::cli
