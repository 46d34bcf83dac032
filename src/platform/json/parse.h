#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/errors/error.h"
#include "platform/json/value.h"

namespace orvex::platform::json {

// Decodes one JSON text into a generic value, read in place from the parsed document.
// - Every number becomes a double; integers beyond 64 bits are rounded, never refused.
// - Object members are held in byte order of their keys; of a repeated key the last one wins.
// - Each byte that is not valid UTF-8, and each escaped half of a surrogate pair without its
//   other half, becomes U+FFFD instead of failing the text.
// - Anything but exactly one JSON value (surrounded by optional white space) fails with
//   "invalid JSON: <what is wrong>".
// - A text of more than kMaxValues values (keys of objects counted as values) fails with
//   TooManyValuesCause() before the memory for them is taken, and one that would be longer than
//   kMaxRepairedBytes once its bytes that are not valid UTF-8 are replaced (three bytes each)
//   fails with RepairedTooLargeCause() before it is repaired.
Result<Value> Parse(std::string_view text);

// The most values that a text may hold: reading one takes a few dozen bytes of memory per value
// and drawing its tables more, however small the values are in the text. Each value counts once,
// an empty list or object as one.
inline constexpr size_t kMaxValues = size_t{1} << 23;

// "the answer holds too many values to read (more than 8388608)", or for a bound `most`, of it.
std::string TooManyValuesCause(size_t most = kMaxValues);

// The longest that a text may become once repaired: that of the largest answer.
inline constexpr size_t kMaxRepairedBytes = size_t{1} << 30;

// "the answer is larger than 1 GiB once each byte that is not valid UTF-8 is replaced by U+FFFD"
std::string RepairedTooLargeCause();

// The same for a text held in a string that may be changed meanwhile: the string's spare room
// is used instead of a copy (it grows when it has too little), and the text is left as it was.
Result<Value> Parse(std::string& text);

// The same for a text that is not needed afterwards: it is emptied, and a large one's memory is
// given back while the document is built, so that the two are never held in full at once.
Result<Value> ParseConsuming(std::string&& text);

// What Check tells of the value of a text that reads.
struct Outline {
  Value::Kind kind = Value::Kind::Null;  // the root value's
  // In a list at the root, the kind of its first item that is neither an object nor null.
  std::optional<Value::Kind> otherItem;
};

// Decides what Parse(text) decides without building the value: the same error where Parse fails
// (the same bound on values, the same repair), and otherwise the outline of the value. For a
// text that is kept anyway: the memory it takes besides the text does not grow with it (the
// first stage's index of a window, the containers open at a time). The string's spare room is
// used as Parse uses it, and the text is left as it was.
Result<Outline> Check(std::string& text);

// The same within bounds that tests lower (parse_bounds.h), so that a small text reaches what
// only a large one reaches with the program's bounds.
struct ParseBounds;
Result<Value> Parse(std::string_view text, const ParseBounds& bounds);
Result<Value> Parse(std::string& text, const ParseBounds& bounds);
Result<Value> ParseConsuming(std::string&& text, const ParseBounds& bounds);
Result<Outline> Check(std::string& text, const ParseBounds& bounds);

}  // namespace orvex::platform::json
