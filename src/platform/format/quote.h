#pragma once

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

// Quote(text) made a piece at a time, for a text too long to be quoted whole beside itself:
//
//   for (QuotedPieces pieces(text, 65536); pieces.Next();) Write(pieces.piece());
//
// Every piece but the last is `size` bytes long (at least 1), and the last is no longer. A piece
// may end inside an escape or a character, its rest starting the next piece.
class QuotedPieces {
 public:
  QuotedPieces(std::string_view text, size_t size);
  // Makes the next piece; false once every piece is made.
  bool Next();
  std::string_view piece() const { return piece_; }
  // How far into the text reach the characters whose quoted form is whole in the pieces made
  // so far: always between characters (a byte that is not valid UTF-8 counts as one), never
  // going back, the text's size once the last piece is made. The text before it is no longer
  // read, so it may be let go.
  size_t read() const { return read_; }

 private:
  std::string_view text_;
  size_t size_;
  std::string piece_;
  size_t at_ = 0;  // where the quoting goes on in the text
  size_t read_ = 0;
  // A quote or one character's quoted form on its way into the pieces, and how much of it is
  // in them; the opening quote comes first.
  std::string pending_ = "\"";
  size_t given_ = 0;
  bool closed_ = false;  // the closing quote is pending or given
};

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
