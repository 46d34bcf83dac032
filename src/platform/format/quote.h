#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orvex::platform::format {

// The text in double quotes with backslash escapes: \" and \\, the single-letter escapes
// \a \b \f \n \r \t \v, \xNN for other control bytes, U+007F and every byte that is not valid
// UTF-8, \uNNNN or \UNNNNNNNN for other non-printable characters. Printable characters,
// non-ASCII ones included, stay as they are.
std::string Quote(std::string_view s);

// Quote(s) appended to `out`, without a copy of its own; QuotedSize(s) is its length, for
// reserving a large text's room at once.
void AppendQuoted(std::string& out, std::string_view s);
size_t QuotedSize(std::string_view s);

// Quote(s) handed to `write` in pieces of at most `piece` bytes (at least 1), for a text too
// long to be quoted whole beside itself. Each piece comes with how far into `s` the characters
// quoted in full so far reach: that end falls between characters (a byte that is not valid
// UTF-8 counts as one), never goes back, never runs ahead of what has been written, and is
// s.size() with the last piece; the text before it is no longer read. A piece may end inside
// an escape or a character, its rest following in the next. Stops writing at the first write
// that fails, and returns whether all succeeded.
bool QuoteInPieces(std::string_view s,
                   const std::function<bool(std::string_view quoted, size_t end)>& write,
                   size_t piece);

// One character in single quotes with the same escapes ("'" becomes \', a double quote stays).
std::string QuoteRune(char32_t r);

// Whether the text can stand between back-quotes unchanged: valid UTF-8 without back-quotes,
// byte-order marks and control characters other than tab.
bool CanBackquote(std::string_view s);

// The text in back-quotes when CanBackquote allows it, otherwise Quote(s).
std::string QuoteBackquoteOrDouble(std::string_view s);

// Whether a character is printable: a letter, mark, number, punctuation, symbol or the ASCII
// space.
bool IsPrint(char32_t r);

}  // namespace orvex::platform::format
