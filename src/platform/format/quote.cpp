#include "platform/format/quote.h"

#include <algorithm>

#include "platform/text/unicode.h"

namespace orvex::platform::format {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// At most 10 bytes: the longest escape is a backslash, "U" and 8 hex digits.
struct Piece {
  char bytes[10];
  size_t size = 0;

  void Put(char c) { bytes[size++] = c; }
  void Put(std::string_view s) {
    for (char c : s) Put(c);
  }
  void Hex(uint32_t v, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) Put(kHex[(v >> shift) & 0xF]);
  }
};

// One valid character, escaped when needed; quote is the enclosing quote character.
Piece EscapedRune(char32_t r, char quote) {
  Piece p;
  if (r == static_cast<char32_t>(quote) || r == '\\') {
    p.Put('\\');
    p.Put(static_cast<char>(r));
    return p;
  }
  if (IsPrint(r)) {
    std::string utf8;
    text::AppendRune(utf8, r);
    p.Put(utf8);
    return p;
  }
  switch (r) {
    case '\a':
      p.Put("\\a");
      return p;
    case '\b':
      p.Put("\\b");
      return p;
    case '\f':
      p.Put("\\f");
      return p;
    case '\n':
      p.Put("\\n");
      return p;
    case '\r':
      p.Put("\\r");
      return p;
    case '\t':
      p.Put("\\t");
      return p;
    case '\v':
      p.Put("\\v");
      return p;
    default:
      break;
  }
  if (r < ' ' || r == 0x7F) {
    p.Put("\\x");
    p.Hex(r, 2);
  } else if (r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) {
    p.Put("\\ufffd");
  } else if (r < 0x10000) {
    p.Put("\\u");
    p.Hex(r, 4);
  } else {
    p.Put("\\U");
    p.Hex(r, 8);
  }
  return p;
}

// Walks the text as Quote writes it between its quotes, handing `run` each stretch of bytes
// that stands unchanged (valid UTF-8, whole characters) and `piece` each escaped or re-encoded
// character with the end of its bytes in `s`.
template <class Run, class PieceOut>
void WalkQuoted(std::string_view s, Run&& run, PieceOut&& piece) {
  size_t i = 0;
  while (i < s.size()) {
    // Printable ASCII other than the quote and the backslash goes in one step.
    size_t start = i;
    while (i < s.size()) {
      const auto c = static_cast<unsigned char>(s[i]);
      if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') break;
      ++i;
    }
    if (i > start) run(s.substr(start, i - start));
    if (i >= s.size()) break;
    text::Rune r = text::DecodeRune(s, i);
    if (r.code == text::kInvalidRune) {
      Piece p;
      p.Put("\\x");
      p.Hex(static_cast<unsigned char>(s[i]), 2);
      ++i;
      piece(p, i);
      continue;
    }
    if (r.code != '"' && r.code != '\\' && IsPrint(r.code)) {
      run(s.substr(i, r.size));  // a valid character's own bytes
    } else {
      piece(EscapedRune(r.code, '"'), i + r.size);
    }
    i += r.size;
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
  WalkQuoted(
      s, [&out](std::string_view run) { out.append(run); },
      [&out](const Piece& p, size_t) { out.append(p.bytes, p.size); });
  out.push_back('"');
}

size_t QuotedSize(std::string_view s) {
  size_t size = 2;
  WalkQuoted(
      s, [&size](std::string_view run) { size += run.size(); },
      [&size](const Piece& p, size_t) { size += p.size; });
  return size;
}

bool QuoteInPieces(std::string_view s,
                   const std::function<bool(std::string_view quoted, size_t end)>& write,
                   size_t piece) {
  std::string buffer;
  buffer.reserve(piece);
  size_t done = 0;  // the end of the characters whose quoted form is in the buffer in full
  bool ok = true;
  // Adds `part` to the pieces; `end(n)` is how far the characters finished by its first n
  // bytes reach.
  auto put = [&](std::string_view part, auto&& end) {
    for (size_t taken = 0; ok && taken < part.size();) {
      if (buffer.size() == piece) {
        ok = write(buffer, done);
        buffer.clear();
        continue;
      }
      const size_t n = std::min(part.size() - taken, piece - buffer.size());
      buffer.append(part.substr(taken, n));
      taken += n;
      done = end(taken);
    }
  };
  put("\"", [](size_t) { return size_t{0}; });
  WalkQuoted(
      s,
      [&](std::string_view run) {
        // The bytes stand as they are: a cut inside a character falls back to its start.
        const size_t from = static_cast<size_t>(run.data() - s.data());
        put(run, [&](size_t n) {
          while (n < run.size() && (static_cast<unsigned char>(run[n]) & 0xC0) == 0x80) --n;
          return from + n;
        });
      },
      [&](const Piece& p, size_t charEnd) {
        put(std::string_view(p.bytes, p.size),
            [&, before = done](size_t n) { return n == p.size ? charEnd : before; });
      });
  put("\"", [&](size_t) { return s.size(); });
  if (ok && !buffer.empty()) ok = write(buffer, done);
  return ok;
}

std::string QuoteRune(char32_t r) {
  Piece p = EscapedRune(r, '\'');
  std::string out = "'";
  out.append(p.bytes, p.size);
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
