#include "platform/term/safe_text.h"

#include "platform/term/term.h"

namespace orvex::platform::term {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// The length of the colour sequence at the start of `s` (which starts with ESC), or 0.
size_t ColourSequence(std::string_view s) {
  if (s.size() < 3 || s[1] != '[') return 0;
  for (size_t i = 2; i < s.size(); ++i) {
    char c = s[i];
    if (c == 'm') return i + 1;
    if (!((c >= '0' && c <= '9') || c == ';' || c == ':')) return 0;
  }
  return 0;
}

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0.
size_t Utf8Sequence(std::string_view s) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  auto cont = [&](size_t i) { return i < s.size() && (b(i) & 0xc0) == 0x80; };
  unsigned char c = b(0);
  if (c >= 0xc2 && c <= 0xdf) return cont(1) ? 2 : 0;
  if (c >= 0xe0 && c <= 0xef) {
    if (!cont(1) || !cont(2)) return 0;
    if (c == 0xe0 && b(1) < 0xa0) return 0;  // overlong
    if (c == 0xed && b(1) > 0x9f) return 0;  // surrogate
    return 3;
  }
  if (c >= 0xf0 && c <= 0xf4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if (c == 0xf0 && b(1) < 0x90) return 0;
    if (c == 0xf4 && b(1) > 0x8f) return 0;
    return 4;
  }
  return 0;
}

// Whether the three bytes `s` encode a character that changes the direction of the text after
// it: the embeddings and overrides U+202A to U+202E, the isolates U+2066 to U+2069. Shown as
// they are, they let one name pass for another ("abc" U+202E "gpj.exe" reads "abcexe.jpg").
bool IsDirectionControl(std::string_view s) {
  if (static_cast<unsigned char>(s[0]) != 0xe2) return false;
  const auto b1 = static_cast<unsigned char>(s[1]);
  const auto b2 = static_cast<unsigned char>(s[2]);
  return (b1 == 0x80 && b2 >= 0xaa && b2 <= 0xae) || (b1 == 0x81 && b2 >= 0xa6 && b2 <= 0xa9);
}

// Calls `keep(length)` for a run of bytes shown as they are, `escape(prefix, byte)` for one
// shown escaped; stops early when either returns false.
template <class Keep, class Escape>
void Scan(std::string_view text, Keep keep, Escape escape) {
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c < 0x7f)) {
      if (!keep(i, 1)) return;
      i += 1;
    } else if (c == 0x1b) {
      size_t n = ColourSequence(text.substr(i));
      if (n != 0 ? !keep(i, n) : !escape("\\x", c)) return;
      i += n != 0 ? n : 1;
    } else if (c < 0x20 || c == 0x7f) {
      if (!escape("\\x", c)) return;
      i += 1;
    } else {
      size_t n = Utf8Sequence(text.substr(i));
      if (n == 2 && c == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0) {
        if (!escape("\\u00", static_cast<unsigned char>(text[i + 1]))) return;  // a C1 character
      } else if (n == 3 && IsDirectionControl(text.substr(i, 3))) {
        // U+20HH: the low byte of the code point from the sequence's last two bytes
        const auto b1 = static_cast<unsigned char>(text[i + 1]);
        const auto b2 = static_cast<unsigned char>(text[i + 2]);
        if (!escape("\\u20", static_cast<unsigned char>(((b1 & 0x3f) << 6) | (b2 & 0x3f)))) {
          return;
        }
      } else if (n == 0 && c >= 0x80 && c <= 0x9f) {
        if (!escape("\\x", c)) return;  // a stray byte that 8-bit terminals read as C1
        n = 1;
      } else {
        if (n == 0) n = 1;
        if (!keep(i, n)) return;
      }
      i += n;
    }
  }
}

}  // namespace

bool OnTerminal(int fd) {
  static const bool out = IsTerminal(1);
  static const bool err = IsTerminal(2);
  return fd == 1 ? out : fd == 2 ? err : IsTerminal(fd);
}

bool NeedsEscaping(std::string_view text) {
  bool needs = false;
  Scan(
      text, [](size_t, size_t) { return true; },
      [&](std::string_view, unsigned char) {
        needs = true;
        return false;
      });
  return needs;
}

std::string SafeText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  Scan(
      text,
      [&](size_t at, size_t n) {
        out.append(text.substr(at, n));
        return true;
      },
      [&](std::string_view prefix, unsigned char c) {
        out.append(prefix);
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
        return true;
      });
  return out;
}

bool ShowInPieces(std::string_view text, const std::function<bool(std::string_view)>& write,
                  size_t piece) {
  std::string out;
  out.reserve(piece + 8);
  bool ok = true;
  auto flush = [&] {
    ok = write(out);
    out.clear();
    return ok;
  };
  Scan(
      text,
      [&](size_t at, size_t n) {
        out.append(text.substr(at, n));
        return out.size() < piece || flush();
      },
      [&](std::string_view prefix, unsigned char c) {
        out.append(prefix);
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
        return out.size() < piece || flush();
      });
  if (ok && !out.empty()) flush();
  return ok;
}

}  // namespace orvex::platform::term
