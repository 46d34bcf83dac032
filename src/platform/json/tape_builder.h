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

// Builds the tape of the JSON text `text` (`size` bytes followed by the decoder's padding)
// from the structural index that `stages` made of it, reading texts and numbers through them.
// The checks and the tape are those of the vectorised decoder's own second stage, with two
// differences: a whole number of 19 digits or more that no 64-bit integer holds is read as a
// double instead of failing, and an escaped half of a surrogate pair without its other half is
// read as U+FFFD.
//
// When `give_back_text` is set, the pages of the text and of the index that lie wholly behind
// the reading position are given back to the system as the walk goes on, so that a large text
// is never held in full beside its tape: the text is lost whatever the outcome.
Fault BuildTape(const Stages& stages, const uint8_t* text, size_t size, bool give_back_text,
                Tape& out);

}  // namespace orvex::platform::json
