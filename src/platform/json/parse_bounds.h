#pragma once
// The bounds that parsing keeps to, for the tests that lower them.

#include <cstddef>

#include "platform/json/parse.h"

namespace orvex::platform::json {

// The program parses with these; a test sets lower ones so that a small text takes the path
// that only a large one takes in the program.
struct ParseBounds {
  size_t values = kMaxValues;  // the most values a text may hold
};

}  // namespace orvex::platform::json
