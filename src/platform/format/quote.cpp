#include "platform/format/quote.h"

#include <algorithm>

#include "platform/text/unicode.h"

namespace orvex::platform::format {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// The quoted form of one character: its escape, or its own bytes where it stands unchanged. At
// most 10 bytes, the longest escape being a backslash, "U" and 8 hex digits.
struct QuotedChar {
  char bytes[10];
  size_t size = 0;

  void Put(char c) { bytes[size++] = c; }
  void Put(std::string_view s) {
    for (char c : s) Put(c);
  }
  void Hex(uint32_t v, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) Put(kHex[(v >> shift) & 0xF]);
  }
  std::string_view Text() const { return std::string_view(bytes, size); }
};

// One valid character, escaped when needed; quote is the enclosing quote character.
QuotedChar EscapedRune(char32_t r, char quote) {
  QuotedChar q;
  if (r == static_cast<char32_t>(quote) || r == '\\') {
    q.Put('\\');
    q.Put(static_cast<char>(r));
    return q;
  }
  if (IsPrint(r)) {
    std::string utf8;
    text::AppendRune(utf8, r);
    q.Put(utf8);
    return q;
  }
  switch (r) {
    case '\a':
      q.Put("\\a");
      return q;
    case '\b':
      q.Put("\\b");
      return q;
    case '\f':
      q.Put("\\f");
      return q;
    case '\n':
      q.Put("\\n");
      return q;
    case '\r':
      q.Put("\\r");
      return q;
    case '\t':
      q.Put("\\t");
      return q;
    case '\v':
      q.Put("\\v");
      return q;
    default:
      break;
  }
  if (r < ' ' || r == 0x7F) {
    q.Put("\\x");
    q.Hex(r, 2);
  } else if (r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) {
    q.Put("\\ufffd");
  } else if (r < 0x10000) {
    q.Put("\\u");
    q.Hex(r, 4);
  } else {
    q.Put("\\U");
    q.Hex(r, 8);
  }
  return q;
}

// Where the bytes from `at` that Quote writes as they stand end, looking no further than
// `limit`: printable ASCII other than the double quote and the backslash.
size_t AsIsAsciiEnd(std::string_view s, size_t at, size_t limit) {
  while (at < limit) {
    const auto c = static_cast<unsigned char>(s[at]);
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') break;
    ++at;
  }
  return at;
}

// The quoted form of the character at `at`, which is not such a byte, and `at` moved past it: a
// valid printable character's own bytes, otherwise its escape. A byte that is not valid UTF-8
// is a character of its own, written \xNN.
QuotedChar QuoteNextChar(std::string_view s, size_t& at) {
  const text::Rune r = text::DecodeRune(s, at);
  QuotedChar q;
  if (r.code == text::kInvalidRune) {
    q.Put("\\x");
    q.Hex(static_cast<unsigned char>(s[at]), 2);
    at += 1;
  } else if (r.code != '"' && r.code != '\\' && IsPrint(r.code)) {
    q.Put(s.substr(at, r.size));
    at += r.size;
  } else {
    q = EscapedRune(r.code, '"');
    at += r.size;
  }
  return q;
}

// Hands `put` the text as Quote writes it between its quotes, in runs of ASCII that stand as
// they are and one quoted character at a time otherwise.
template <class Put>
void WalkQuoted(std::string_view s, Put&& put) {
  for (size_t i = 0; i < s.size();) {
    const size_t asIsEnd = AsIsAsciiEnd(s, i, s.size());
    if (asIsEnd > i) {
      put(s.substr(i, asIsEnd - i));
      i = asIsEnd;
    } else {
      put(QuoteNextChar(s, i).Text());
    }
  }
}

}  // namespace

bool IsPrint(char32_t r) {
  if (r < 0x80) return r >= 0x20 && r < 0x7F;
  if (r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) return false;
  return text::IsGraphic(r);
}

std::string Quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  AppendQuoted(out, s);
  return out;
}

void AppendQuoted(std::string& out, std::string_view s) {
  out.push_back('"');
  WalkQuoted(s, [&out](std::string_view quoted) { out.append(quoted); });
  out.push_back('"');
}

size_t QuotedSize(std::string_view s) {
  size_t size = 2;
  WalkQuoted(s, [&size](std::string_view quoted) { size += quoted.size(); });
  return size;
}

QuotedPieces::QuotedPieces(std::string_view text, size_t size)
    : text_(text), size_(std::max<size_t>(size, 1)) {
  piece_.reserve(size_);
}

bool QuotedPieces::Next() {
  piece_.clear();
  while (piece_.size() < size_) {
    const size_t room = size_ - piece_.size();
    if (given_ < pending_.size()) {
      // A quote or a quoted character, or the rest of one that the last piece cut off: the
      // text up to its end counts as read once all of it is given.
      const size_t n = std::min(pending_.size() - given_, room);
      piece_.append(pending_, given_, n);
      given_ += n;
      if (given_ < pending_.size()) break;
      read_ = at_;
    } else if (at_ < text_.size()) {
      const size_t asIsEnd = AsIsAsciiEnd(text_, at_, std::min(text_.size(), at_ + room));
      if (asIsEnd > at_) {
        // Bytes that stand as they are, each a character of its own, so cut anywhere.
        piece_.append(text_.substr(at_, asIsEnd - at_));
        at_ = read_ = asIsEnd;
      } else {
        pending_.assign(QuoteNextChar(text_, at_).Text());
        given_ = 0;
      }
    } else if (!closed_) {
      pending_ = "\"";
      given_ = 0;
      closed_ = true;
    } else {
      break;
    }
  }
  return !piece_.empty();
}

std::string QuoteRune(char32_t r) {
  QuotedChar q = EscapedRune(r, '\'');
  std::string out = "'";
  out.append(q.Text());
  out.push_back('\'');
  return out;
}

bool CanBackquote(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    text::Rune r = text::DecodeRune(s, i);
    if (r.code == text::kInvalidRune) return false;
    if (r.code == '`' || r.code == 0xFEFF) return false;
    if ((r.code < ' ' && r.code != '\t') || r.code == 0x7F) return false;
    i += r.size;
  }
  return true;
}

std::string QuoteBackquoteOrDouble(std::string_view s) {
  if (!CanBackquote(s)) return Quote(s);
  std::string out = "`";
  out += s;
  out += "`";
  return out;
}

}  // namespace orvex::platform::format
