/*
 * Walks UTF-8 text one character at a time and looks up each one's category, case or width in the
 * generated tables. The loops advance by the size DecodeRune returns, which is at least 1 even for
 * a bad byte, so they end on any input. kInvalidRune is no code point and is handled before a
 * table is asked. The one shared state is the ambiguous-width flag, a plain bool that must be set
 * before other threads measure text.
 */
#include "platform/text/unicode.h"

#include "platform/text/unicode_tables.h"

namespace orvex::platform::text {

Rune DecodeRune(std::string_view s, size_t i) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data() + i);
  const size_t left = s.size() - i;
  const unsigned char c = p[0];
  if (c < 0x80) return {c, 1};
  size_t n;
  char32_t code;
  char32_t least;
  if ((c & 0xE0) == 0xC0) {
    n = 2, code = c & 0x1F, least = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, code = c & 0x0F, least = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, code = c & 0x07, least = 0x10000;
  } else {
    // A continuation byte, or one from 0xF8 up, cannot start a character.
    return {kInvalidRune, 1};
  }
  // Checked before the loop reads ahead. A cut sequence uses up one byte only, and the next call
  // starts at the byte after it.
  if (left < n) return {kInvalidRune, 1};
  for (size_t k = 1; k < n; ++k) {
    if ((p[k] & 0xC0) != 0x80) return {kInvalidRune, 1};
    code = (code << 6) | (p[k] & 0x3F);
  }
  // `least` rejects overlong forms: C0 AF would decode to 0x2F, which fits in one byte. Surrogates
  // are not characters in UTF-8 either.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return {kInvalidRune, 1};
  }
  return {code, n};
}

// A code above 0x10FFFF, kInvalidRune included, appends nothing, so callers put in their own
// replacement first. U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendRune(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code <= 0x10FFFF) {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

bool IsGraphic(char32_t c) {
  if (c > 0x10FFFF) return false;
  const int cat = tables::Category(c);
  // Relies on the order of the enum, where letters to symbols form one unbroken run; unassigned
  // comes before it, separators and controls after.
  return cat >= tables::kLu && cat <= tables::kSo;
}

bool IsSpace(char32_t c) {
  if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
  // U+0085 is a control character by category, so the separator test below would miss it.
  if (c == 0x85 || c == 0xA0) return true;
  if (c == kInvalidRune || c > 0x10FFFF) return false;
  const int cat = tables::Category(c);
  return cat == tables::kZs || cat == tables::kZl || cat == tables::kZp;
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
  // If all was white space, `start` is already at the end and the result is empty.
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
    // The bad byte is copied as it stands, since AppendRune would drop it.
    if (r.code == kInvalidRune) {
      out.push_back(s[i]);
    } else {
      // The simple upper-case mapping (sharp s has none).
      AppendRune(out, tables::Upper(r.code));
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
    out.push_back(r.code == kInvalidRune ? r.code : tables::Lower(r.code));
    i += r.size;
  }
  return out;
}

namespace {

bool& AmbiguousWide() {
  static bool wide = false;
  return wide;
}

}  // namespace

void SetAmbiguousWide(bool wide) {
  AmbiguousWide() = wide;
}

int RuneWidth(char32_t c) {
  if (c == kInvalidRune) return 1;
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return 0;
  if (c < 0x7F) return 1;
  const int width = tables::Width(c);
  // Only width 1 is raised, so marks stay at 0 and wide characters at 2.
  if (width == 1 && AmbiguousWide() && tables::Ambiguous(c)) return 2;
  return width;
}

size_t DisplayWidth(std::string_view s) {
  size_t width = 0;
  for (size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b == 0x1B) {
      // When no "m" follows, the rest of the text counts nothing.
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
