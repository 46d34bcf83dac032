#include "platform/text/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace orvex::platform::text {
namespace {

// Large enough for any double in plain notation with up to 6 decimals (309 integer digits) and
// for any precision a caller asks below 64.
constexpr size_t kBuf = 400;

std::string_view Shortest(char* buf, double d, std::chars_format f) {
  auto r = std::to_chars(buf, buf + kBuf, d, f);
  return std::string_view(buf, r.ptr - buf);
}

bool AppendNonFinite(std::string& out, double d) {
  if (std::isnan(d)) {
    out.append("NaN");
    return true;
  }
  if (std::isinf(d)) {
    out.append(d > 0 ? "+Inf" : "-Inf");
    return true;
  }
  return false;
}

// A whole number of at most `limit` in magnitude (below 2^53, where every whole number is a
// double of its own) written in decimal, as the shortest and the fixed texts both write it: the
// common case of counts and ids, without the general conversion. False for any other value,
// negative zero included.
bool AppendWhole(std::string& out, double d, double limit) {
  const double a = std::fabs(d);
  if (!(a >= 1 && a < limit)) return false;
  const auto whole = static_cast<int64_t>(d);
  if (static_cast<double>(whole) != d) return false;
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, whole);
  out.append(buf, r.ptr - buf);
  return true;
}

// The decimal exponent of a scientific text such as 1.5e-07.
int ExponentOf(std::string_view sci) {
  size_t e = sci.find('e') + 1;
  if (e < sci.size() && sci[e] == '+') ++e;
  int exponent = 0;
  std::from_chars(sci.data() + e, sci.data() + sci.size(), exponent);
  return exponent;
}

// Appends the digits of a shortest scientific text such as -1.2345e+20 in plain notation: the
// same digits, then zeros up to the decimal point. Above 1e17 this differs from the double's
// exact binary value: 12345678901234567890 reads as 12345678901234567000, not as
// 12345678901234567168.
void AppendPlain(std::string& out, std::string_view sci) {
  size_t i = 0;
  if (sci[0] == '-') {
    out.push_back('-');
    i = 1;
  }
  size_t e_pos = sci.find('e');
  char digits[24];  // a shortest double has at most 17 significant digits
  size_t n = 0;
  for (; i < e_pos; ++i) {
    if (sci[i] != '.') digits[n++] = sci[i];
  }
  std::string_view d(digits, n);
  int e = ExponentOf(sci);
  if (e < 0) {
    out.append("0.");
    out.append(static_cast<size_t>(-e - 1), '0');
    out.append(d);
  } else if (static_cast<size_t>(e) + 1 >= n) {
    out.append(d);
    out.append(static_cast<size_t>(e) + 1 - n, '0');
  } else {
    out.append(d.substr(0, static_cast<size_t>(e) + 1));
    out.push_back('.');
    out.append(d.substr(static_cast<size_t>(e) + 1));
  }
}

}  // namespace

void AppendJsonNumber(std::string& out, double d) {
  char buf[kBuf];
  double a = std::fabs(d);
  std::string_view sci = Shortest(buf, d, std::chars_format::scientific);
  if (a != 0 && (a < 1e-6 || a >= 1e21)) {
    size_t n = sci.size();
    // The exponent is written without leading zeros: 1.5e-07 becomes 1.5e-7.
    if (n >= 4 && sci[n - 4] == 'e' && sci[n - 3] == '-' && sci[n - 2] == '0') {
      out.append(sci.substr(0, n - 2));
      out.push_back(sci[n - 1]);
      return;
    }
    out.append(sci);
    return;
  }
  AppendPlain(out, sci);
}

void AppendNumberV(std::string& out, double d) {
  // A whole number below 1e6 is written without an exponent, digit for digit.
  if (AppendWhole(out, d, 1e6)) return;
  if (AppendNonFinite(out, d)) return;
  char buf[kBuf];
  if (d == 0) {
    out.append(std::signbit(d) ? "-0" : "0");
    return;
  }
  std::string_view sci = Shortest(buf, d, std::chars_format::scientific);
  int e = ExponentOf(sci);
  if (e < -4 || e >= 6) {
    out.append(sci);
    return;
  }
  AppendPlain(out, sci);
}

std::string NumberV(double d) {
  std::string s;
  AppendNumberV(s, d);
  return s;
}

void AppendFixed(std::string& out, double d, int decimals) {
  if (decimals <= 0 && AppendWhole(out, d, 9007199254740992.0)) return;
  if (AppendNonFinite(out, d)) return;
  if (decimals < 0) decimals = 0;
  if (decimals > 60) decimals = 60;
  char buf[kBuf];
  auto r = std::to_chars(buf, buf + kBuf, d, std::chars_format::fixed, decimals);
  out.append(buf, r.ptr - buf);
}

std::string Fixed(double d, int decimals) {
  std::string s;
  AppendFixed(s, d, decimals);
  return s;
}

}  // namespace orvex::platform::text
