#include "platform/text/unicode.h"

#include <utf8proc.h>

namespace orvex::platform::text {

Rune DecodeRune(std::string_view s, size_t i) {
  utf8proc_int32_t cp = 0;
  auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                            static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
  if (n <= 0) return {kInvalidRune, 1};
  return {static_cast<char32_t>(cp), static_cast<size_t>(n)};
}

void AppendRune(std::string& out, char32_t code) {
  utf8proc_uint8_t buf[4];
  auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(code), buf);
  out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

bool IsSpace(char32_t c) {
  if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
  if (c == 0x85 || c == 0xA0) return true;
  if (c == kInvalidRune || c > 0x10FFFF) return false;
  auto cat = utf8proc_category(static_cast<utf8proc_int32_t>(c));
  return cat == UTF8PROC_CATEGORY_ZS || cat == UTF8PROC_CATEGORY_ZL || cat == UTF8PROC_CATEGORY_ZP;
}

std::string_view TrimSpace(std::string_view s) {
  size_t start = 0;
  while (start < s.size()) {
    Rune r = DecodeRune(s, start);
    if (!IsSpace(r.code)) break;
    start += r.size;
  }
  // Walk forward once, remembering where the last non-space character ends.
  size_t end = start;
  for (size_t i = start; i < s.size();) {
    Rune r = DecodeRune(s, i);
    i += r.size;
    if (!IsSpace(r.code)) end = i;
  }
  return s.substr(start, end - start);
}

std::string ToUpper(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(b >= 'a' && b <= 'z' ? static_cast<char>(b - 'a' + 'A') : static_cast<char>(b));
      ++i;
      continue;
    }
    Rune r = DecodeRune(s, i);
    if (r.code == kInvalidRune) {
      out.push_back(s[i]);
    } else {
      // The simple upper-case mapping: sharp s has none (the library maps it to U+1E9E).
      char32_t up =
          r.code == 0xDF
              ? r.code
              : static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(r.code)));
      AppendRune(out, up);
    }
    i += r.size;
  }
  return out;
}

std::u32string LowerRunes(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    Rune r = DecodeRune(s, i);
    out.push_back(r.code == kInvalidRune ? r.code
                                         : static_cast<char32_t>(utf8proc_tolower(
                                               static_cast<utf8proc_int32_t>(r.code))));
    i += r.size;
  }
  return out;
}

int RuneWidth(char32_t c) {
  if (c == kInvalidRune) return 1;
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return 0;
  if (c < 0x7F) return 1;
  int w = utf8proc_charwidth(static_cast<utf8proc_int32_t>(c));
  return w < 0 ? 0 : w;
}

size_t DisplayWidth(std::string_view s) {
  size_t width = 0;
  for (size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b == 0x1B) {
      size_t m = s.find('m', i);
      i = m == std::string_view::npos ? s.size() : m + 1;
      continue;
    }
    if (b >= 0x20 && b < 0x7F) {
      ++width;
      ++i;
      continue;
    }
    Rune r = DecodeRune(s, i);
    width += static_cast<size_t>(RuneWidth(r.code));
    i += r.size;
  }
  return width;
}

}  // namespace orvex::platform::text
