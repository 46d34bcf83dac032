#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/json/stages.h"

namespace orvex::platform::json {

// The tape and texts of one parsed JSON text, in the layout Document reads.
struct Tape {
  std::unique_ptr<uint64_t[]> words;
  std::unique_ptr<uint8_t[]> texts;
  size_t wordCount = 0;  // words written
  size_t textBytes = 0;  // text bytes written
};

// How much of a text the first stage indexes at a time.
inline constexpr size_t kIndexWindow = size_t{1} << 20;

// The sizes at which the builder reads a text otherwise. The program builds with these; a test
// sets smaller ones so that a small text takes the paths that only a large one takes otherwise.
struct TapeBounds {
  // About how much of the text the first stage indexes at a time.
  size_t window = kIndexWindow;
  // The smallest text whose pages are given back behind the reading position, when it may be,
  // and how much goes back at a time (whole pages, a power of two).
  size_t giveBackFrom = size_t{8} << 20;
  size_t giveBackUnit = size_t{2} << 20;
  // The shortest text value that is read while the pages behind it are given back.
  size_t longText = size_t{16} << 20;
};

// Builds the tape of the JSON text `text` (`size` bytes followed by the decoder's padding),
// indexing it with `stages` a window of about `bounds.window` bytes at a time as the walk goes on,
// so that the places of a long text are never held all at once, and reading its texts and numbers
// through them. `values` bounds the values that the text can hold (keys counted as values): any
// value but the first follows a ',', ':', '[' or '{', so one more than the count of those will
// do; the tape's memory is reserved for that many, and only what is written is touched.
//
// The faults and the tape are those of the vectorised decoder's own two stages run over the
// whole text, with two differences: a whole number of 19 digits or more that no 64-bit integer
// holds is read as a double instead of failing, and an escaped half of a surrogate pair without
// its other half is read as U+FFFD.
//
// When `give_back_text` is set, the pages of a large text that lie wholly behind the reading
// position are given back to the system as the walk goes on, so that it is never held in full
// beside its tape: the text is lost whatever the outcome.
Fault BuildTape(Stages& stages, const uint8_t* text, size_t size, size_t values,
                bool give_back_text, Tape& out, const TapeBounds& bounds = TapeBounds{});

// What a check of a text tells of its value: the first byte of the root value, and in a list at
// the root, that of its first item that is neither an object nor null (0 when there is none).
struct CheckedShape {
  uint8_t root = 0;
  uint8_t firstItemNotObjectOrNull = 0;
};

// Decides what BuildTape decides of the same text, without building the tape: the same fault,
// in memory that does not grow with the text (the index of a window of about `bounds.window` bytes,
// the containers open at a time). No window grows past its size: a run of the text in which the
// first stage finds no more than one place (a long text value, number or white space) is read
// on byte by byte instead, and so is the rest of the text after a fault of the first stage. The
// padding after the text must be white space, and a text that is not valid UTF-8 goes to stages
// that do not check it (the portable ones): bytes read on so are not checked.
Fault CheckTape(Stages& stages, const uint8_t* text, size_t size, CheckedShape& out,
                const TapeBounds& bounds = TapeBounds{});

// Whether `n` bytes at `a` and at `b` are the same, for the short texts of keys and values: eight
// at a time, the last eight (or four) overlapping those before.
bool SameBytes(const uint8_t* a, const uint8_t* b, size_t n);

}  // namespace orvex::platform::json
