#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvex::platform::text {

// One decoded character: its code point (kInvalidRune for a byte that is not valid UTF-8)
// and the number of bytes it took (1 for an invalid byte).
inline constexpr char32_t kInvalidRune = 0xFFFFFFFF;
struct Rune {
  char32_t code;
  size_t size;
};

// Decodes the character that starts at s[i]; i must be < s.size().
Rune DecodeRune(std::string_view s, size_t i);

// Appends the UTF-8 form of a valid code point.
void AppendRune(std::string& out, char32_t code);

// White space as Unicode defines it: tab, line feed, vertical tab, form feed, carriage return,
// space, U+0085, U+00A0 and the separators (categories Zs, Zl, Zp).
bool IsSpace(char32_t code);

// Letters, marks, numbers, punctuation and symbols (categories L, M, N, P and S): the
// characters that show as something visible.
bool IsGraphic(char32_t code);

// s without white space at either end; invalid bytes are never white space.
std::string_view TrimSpace(std::string_view s);

// Every character mapped to its upper-case form; invalid bytes are kept as they are.
std::string ToUpper(std::string_view s);

// The characters of s in lower case (simple Unicode mapping); an invalid byte stays one
// element of its own, kInvalidRune.
std::u32string LowerRunes(std::string_view s);

// Terminal columns of one character: 2 for wide and full-width East Asian characters, 0 for
// combining marks, zero-width and control characters, 1 otherwise. Characters of ambiguous East
// Asian width count 1, or 2 once SetAmbiguousWide(true) was called. An invalid byte counts 1.
int RuneWidth(char32_t code);

// Whether characters of ambiguous East Asian width take two columns: chosen once, at start, by
// the console the program writes to.
void SetAmbiguousWide(bool wide);

// Terminal columns of a text; escape sequences (ESC up to and including the next "m") count 0.
size_t DisplayWidth(std::string_view s);

}  // namespace orvex::platform::text
