#pragma once
// The bounds that parsing keeps to, for the tests that lower them.

#include <cstddef>

#include "platform/json/parse.h"
#include "platform/json/tape_builder.h"

namespace orvex::platform::json {

// The program parses with these; a test sets lower ones so that a small text takes the path
// that only a large one takes in the program.
struct ParseBounds {
  size_t values = kMaxValues;  // the most values a text may hold
  // How the tape is built; a text at least `tape.giveBackFrom` large that is let go is also
  // given back as it is repaired, `tape.giveBackUnit` at a time.
  TapeBounds tape;
};

// How many bytes of a text are ',', ':', '[' or '{', texts included: one more bounds the values
// of the text before it is parsed. Sixteen bytes at a time where the processor has the
// instructions for it, eight at a time in a 64-bit word (CountMarksInWords) elsewhere.
size_t CountMarks(const char* text, size_t size);
size_t CountMarksInWords(const char* text, size_t size);

}  // namespace orvex::platform::json
