/*
 * Converts between UTF-8 and UTF-16 by way of code points, leaving the UTF-8 side to DecodeRune
 * and AppendRune. Bad input becomes U+FFFD instead of an error, so a caller who must know asks
 * ValidUtf8 first.
 */
#include "platform/text/utf16.h"

#include "platform/text/unicode.h"

namespace orvex::platform::text {

std::u16string Utf16FromUtf8(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const Rune r = DecodeRune(s, i);
    i += r.size;
    // Replaced byte by byte: the cut sequence E2 9C gives two U+FFFD.
    const char32_t code = r.code == kInvalidRune ? 0xFFFD : r.code;
    if (code < 0x10000) {
      out.push_back(static_cast<char16_t>(code));
    } else {
      // U+1F642 leaves 0xF642, which splits into D83D and DE42.
      out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

std::string Utf8FromUtf16(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t code = s[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      // Without this step the low half would be read again as a lone surrogate.
      ++i;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    AppendRune(out, code);
  }
  return out;
}

bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const Rune r = DecodeRune(s, i);
    if (r.code == kInvalidRune) return false;
    i += r.size;
  }
  return true;
}

}  // namespace orvex::platform::text
