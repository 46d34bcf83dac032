/*
 * Takes off one optional sign, gathers the digits below zero in a single pass, and flips the
 * result at the end unless a minus was read.
 */
#include "platform/text/decimal.h"

#include <limits>

namespace orvex::platform::text {

Result<int64_t> ParseDecimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return Error("invalid syntax");
  // Accumulated as a negative number, whose range reaches one further than the positive one.
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t value = 0;
  bool overflow = false;
  for (char c : text) {
    if (c < '0' || c > '9') return Error("invalid syntax");
    int digit = c - '0';
    // Division rounds toward zero, so the bound is exact: after -922337203685477580 an 8 still
    // fits and gives kMin, a 9 does not.
    if (value < (kMin + digit) / 10) {
      // The loop goes on, so that a later non-digit is still reported as invalid syntax.
      overflow = true;
    } else {
      value = value * 10 - digit;
    }
  }
  if (overflow || (!negative && value == kMin)) return Error("value out of range");
  return negative ? value : -value;
}

}  // namespace orvex::platform::text
