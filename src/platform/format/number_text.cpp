#include "platform/format/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace orvex::platform::format {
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

// The decimal exponent of a scientific text such as 1.5e-07.
int ExponentOf(std::string_view sci) {
  size_t e = sci.find('e');
  return std::atoi(std::string(sci.substr(e + 1)).c_str());
}

}  // namespace

void AppendJsonNumber(std::string& out, double d) {
  char buf[kBuf];
  double a = std::fabs(d);
  if (a != 0 && (a < 1e-6 || a >= 1e21)) {
    std::string_view s = Shortest(buf, d, std::chars_format::scientific);
    size_t n = s.size();
    // The exponent is written without leading zeros: 1.5e-07 becomes 1.5e-7.
    if (n >= 4 && s[n - 4] == 'e' && s[n - 3] == '-' && s[n - 2] == '0') {
      out.append(s.substr(0, n - 2));
      out.push_back(s[n - 1]);
      return;
    }
    out.append(s);
    return;
  }
  out.append(Shortest(buf, d, std::chars_format::fixed));
}

void AppendNumberV(std::string& out, double d) {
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
  out.append(Shortest(buf, d, std::chars_format::fixed));
}

std::string NumberV(double d) {
  std::string s;
  AppendNumberV(s, d);
  return s;
}

void AppendFixed(std::string& out, double d, int decimals) {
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

}  // namespace orvex::platform::format
