#pragma once
// What the tests and the fuzz target of the tables compare the drawing's shortcuts with.

#include <string_view>

namespace orvex::platform::table::testing {

// Whether a cell's text is drawn as it stands, found one byte at a time: every byte printable
// ASCII (0x20 to 0x7E, so the text is one line and its width is its length), and no space at
// either end, where the drawing would trim it.
inline bool IsDrawnAsIsByteByByte(std::string_view text) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c > 0x7E) return false;
  }
  return text.empty() || (text.front() != ' ' && text.back() != ' ');
}

}  // namespace orvex::platform::table::testing
