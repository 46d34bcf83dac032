#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace orvex::platform::json {

// The decoder's faults, as its stages report them.
enum class Fault {
  kNone,
  kEmpty,             // no value at all
  kTape,              // a comma, colon, bracket or key missing or out of place
  kDepth,             // containers nested too deeply
  kString,            // a bad escape sequence
  kTrueAtom,          // something that starts like true
  kFalseAtom,         // ... false
  kNullAtom,          // ... null
  kNumber,            // a malformed number, or one no number type holds
  kNumberOutOfRange,  // a number beyond what a double holds
  kUnclosedString,    // a text that never ends
  kUnescapedChars,    // a control character inside a text
  kUtf8,              // bytes that are not UTF-8
  kIncompleteContainer,
  kTrailingContent,
  kIncorrectType,
  kCapacity,  // a text too large for the index
  kOutOfMemory,
  kOther,
};

// Bytes a text must be followed by: the stages read up to this far beyond its end.
inline constexpr size_t kTextPadding = 64;
// The largest text the structural index can hold.
inline constexpr size_t kMaxTextBytes = 0xFFFFFFFF;
// Containers nested this deep fail; the root counts as a level of its own.
inline constexpr size_t kMaxDepth = 1024;

// JSON's white space, and the bytes that structure a text.
inline bool IsSpace(uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
inline bool IsOperator(uint8_t c) {
  return c == '{' || c == '}' || c == '[' || c == ']' || c == ':' || c == ',';
}

// The bytes that the vectorised first stage takes for operators: those, and form feed (0x0C) and
// 0x1A, which it cannot tell from ',' and ':' as it compares each byte with its bit 0x20 set (so
// that '[' and ']' read as '{' and '}').
inline bool IsIndexedOperator(uint8_t c) {
  return IsOperator(c) || c == 0x0C || c == 0x1A;
}

// How the first stage reads a text byte by byte: a quote that no backslash escapes opens or
// closes a text value, a byte below 0x20 inside one is a fault, and a place is an operator as the
// vectorised stage takes them, or any other byte but white space that does not follow a byte of
// a number, a literal or a stray word.
struct Reading {
  bool inText = false;
  bool escaped = false;
  bool afterScalar = false;
  bool control = false;

  // Reads `c`; whether it is a place.
  bool Read(uint8_t c) {
    const bool quote = c == '"' && !escaped;
    escaped = c == '\\' && !escaped;
    bool place = false;
    if (inText) {
      if (quote) {
        inText = false;
      } else if (c < 0x20) {
        control = true;
      }
    } else if (IsIndexedOperator(c)) {
      place = true;
    } else if (!IsSpace(c)) {
      place = !afterScalar;
      inText = quote;
    }
    afterScalar = !IsIndexedOperator(c) && !IsSpace(c) && !quote;
    return place;
  }
  // What the first stage says of a text read to its end.
  Fault Outcome() const {
    if (inText) return Fault::kUnclosedString;
    return control ? Fault::kUnescapedChars : Fault::kNone;
  }
};

// The two stages of decoding a JSON text that the tape builder stands on: the first finds the
// place of every structural character and of every value's first byte; the readers of texts
// and numbers turn what stands at a place into tape words.
class Stages {
 public:
  virtual ~Stages() = default;

  // Indexes `size` bytes at `text` (followed by kTextPadding readable bytes) as a text of its
  // own. Afterwards Places() holds Count() places, counted from `text`, followed by two places
  // that equal `size` and one 0, so that a walk that runs past the last value reads what follows
  // the text. The tape builder indexes a long text a window at a time through this, so each
  // call may be given any part of a text that starts at one of its places.
  virtual Fault Index(const uint8_t* text, size_t size) = 0;
  virtual const uint32_t* Places() const = 0;
  virtual uint32_t Count() const = 0;

  // Unescapes the text whose opening quote stands just before `src` into `dst`; returns the
  // end of what was written, or null for a bad escape. May write up to kTextPadding bytes
  // beyond that end.
  virtual uint8_t* ReadString(const uint8_t* src, uint8_t* dst) const = 0;

  // Reads the number at `src`, which must be followed by white space or a structural
  // character, and writes its kind word ('l', 'u' or 'd' in the top byte) and its bits at
  // `*at`, advancing `*at` past them.
  virtual Fault ReadNumber(const uint8_t* src, uint64_t** at) const = 0;
};

// The system's fastest stages.
std::unique_ptr<Stages> SystemStages();

// The stages written in plain C++ (portable_stages.h), for any system.
std::unique_ptr<Stages> PortableStages();

// Whether `size` bytes at `text` are valid UTF-8.
bool ValidUtf8(const char* text, size_t size);

// Whether a literal stands at `src`: its letters, then white space or a structural character.
// The forms with `left` (the bytes left in the text) accept the literal ending the text.
bool IsTrue(const uint8_t* src);
bool IsTrue(const uint8_t* src, size_t left);
bool IsFalse(const uint8_t* src);
bool IsFalse(const uint8_t* src, size_t left);
bool IsNull(const uint8_t* src);
bool IsNull(const uint8_t* src, size_t left);

}  // namespace orvex::platform::json
