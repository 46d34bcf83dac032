#pragma once
// The plain twin of the writer's quoting, for its tests and fuzz target: one byte at a time,
// straight from the rules, sharing no code with the writer.

#include <cstdint>
#include <string>
#include <string_view>

namespace orvex::platform::json::testing {

// The length of the well-formed UTF-8 sequence that starts at s[i], or 0 when none does. The
// ranges are those of the table of well-formed byte sequences in the Unicode standard.
inline size_t WellFormedLength(std::string_view s, size_t i) {
  const auto at = [&](size_t k) -> int {
    return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : -1;
  };
  const auto in = [](int b, int lo, int hi) { return b >= lo && b <= hi; };
  const int b0 = at(0);
  if (in(b0, 0x00, 0x7F)) return 1;
  if (in(b0, 0xC2, 0xDF)) return in(at(1), 0x80, 0xBF) ? 2 : 0;
  int lo1 = 0x80, hi1 = 0xBF;
  size_t n = 0;
  if (b0 == 0xE0) {
    lo1 = 0xA0, n = 3;
  } else if (in(b0, 0xE1, 0xEC) || in(b0, 0xEE, 0xEF)) {
    n = 3;
  } else if (b0 == 0xED) {
    hi1 = 0x9F, n = 3;
  } else if (b0 == 0xF0) {
    lo1 = 0x90, n = 4;
  } else if (in(b0, 0xF1, 0xF3)) {
    n = 4;
  } else if (b0 == 0xF4) {
    hi1 = 0x8F, n = 4;
  } else {
    return 0;
  }
  if (!in(at(1), lo1, hi1)) return 0;
  for (size_t k = 2; k < n; ++k) {
    if (!in(at(k), 0x80, 0xBF)) return 0;
  }
  return n;
}

// `s` as a quoted JSON text: `"` and `\` after a backslash; \b \f \n \r \t; other bytes below
// 0x20 as \u00 and two lower-case hexadecimal digits; < > & as \u003c \u003e \u0026; U+2028 and
// U+2029 as \u2028 and \u2029; each byte that is not part of well-formed UTF-8 as \ufffd;
// everything else as it is.
inline void AppendQuotedByteByByte(std::string& out, std::string_view s) {
  static const char kHexDigits[] = "0123456789abcdef";
  out += '"';
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = WellFormedLength(s, i);
    if (n == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    const std::string_view ch = s.substr(i, n);
    i += n;
    if (ch == "\xe2\x80\xa8") {
      out += "\\u2028";
    } else if (ch == "\xe2\x80\xa9") {
      out += "\\u2029";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\b') {
      out += "\\b";
    } else if (c == '\f') {
      out += "\\f";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
      out += "\\u00";
      out += kHexDigits[c >> 4];
      out += kHexDigits[c & 0xF];
    } else {
      out += ch;
    }
  }
  out += '"';
}

inline std::string QuoteByteByByte(std::string_view s) {
  std::string out;
  AppendQuotedByteByByte(out, s);
  return out;
}

}  // namespace orvex::platform::json::testing
