/*
 * Runs hand-written texts through SafeText, NeedsEscaping and ShowInPieces. The table pins which
 * bytes are escaped and which are kept. The two tests after it check that the pieces join up to
 * what SafeText returns, and that a failed write ends the loop.
 */
#include "platform/term/safe_text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvex::platform::term {
namespace {

TEST(SafeText, ControlCharactersBecomeVisible) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"plain text, ünïcödé ✓ 🙂", "plain text, ünïcödé ✓ 🙂"},
      {"tab\tline\nreturn\r", "tab\tline\nreturn\r"},
      {"\x1b[31mred\x1b[0m \x1b[1;38;5;208mx\x1b[m \x1b[38:2:1:2:3m", ""},  // colours kept
      {"\x1b]0;owned\x07title", "\\x1b]0;owned\\x07title"},                 // retitling
      {"\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},                                 // clearing
      {"\x1b[31", "\\x1b[31"},                                              // cut short
      {"\x1b[3 1m", "\\x1b[3 1m"},
      {"\x1b", "\\x1b"},
      {"a\x1b"
       "b",
       "a\\x1bb"},
      {std::string("nul\0!", 5), "nul\\x00!"},
      {"\x01\x08\x0b\x0c\x1f\x7f", "\\x01\\x08\\x0b\\x0c\\x1f\\x7f"},
      {"csi \xc2\x9b"
       "2J osc \xc2\x9d nbsp \xc2\xa0",
       "csi \\u009b2J osc \\u009d nbsp \xc2\xa0"},
      {"stray \x9b"
       "2J \x80",
       "stray \\x9b2J \\x80"},
      {"latin-1 caf\xe9 \xff", "latin-1 caf\xe9 \xff"},  // other invalid bytes kept
      {"cut \xe2\x9c", "cut \xe2\\x9c"},  // the lone continuation byte is a stray one
      {"over\u202aride \u202b\u202c\u202d\u202e.",
       "over\\u202aride \\u202b\\u202c\\u202d\\u202e."},  // direction embeddings, overrides
      {"iso\u2066\u2067\u2068\u2069.", "iso\\u2066\\u2067\\u2068\\u2069."},  // isolates
      {"near \u2029\u202f\u2065\u206a\u200f", ""},  // their neighbours are kept
      {"cut \xe2\x80", "cut \xe2\\x80"},
      {"", ""},
  };
  for (const auto& c : cases) {
    // An empty `want` for a text that is not empty means "kept as it is", which spares typing the
    // colour sequences twice.
    std::string want = c.want.empty() && !c.in.empty() ? c.in : c.want;
    EXPECT_EQ(SafeText(c.in), want) << c.in;
    // The same pair serves both functions: escaping is needed exactly where the expected text
    // differs from the input.
    EXPECT_EQ(NeedsEscaping(c.in), want != c.in) << c.in;
  }
}

TEST(SafeText, PiecesMakeUpTheWholeEscapedText) {
  const std::string texts[] = {
      "plain text that needs nothing",
      "\x1b]0;owned\x07title \x1b[31mred\x1b[0m \xc2\x9b x \u202e y \x9b",
      std::string(100, '\x01') + "\xe2\x80\xae" + std::string(70, 'a'),
  };
  for (const std::string& text : texts) {
    // Rooms of 1 to 3 bytes are smaller than a four-byte "\xHH", so escapes must overrun them. The
    // third text grows to 400 + 6 + 70 = 476 bytes, so it also needs several pieces of 64.
    for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{64}, kShownPiece}) {
      std::string joined;
      size_t longest = 0;
      EXPECT_TRUE(ShowInPieces(
          text,
          [&](std::string_view p) {
            joined += p;
            longest = std::max(longest, p.size());
            // An empty piece counts as a failed write here, so handing one on would fail the test.
            return !p.empty();
          },
          piece));
      EXPECT_EQ(joined, SafeText(text)) << piece;
      EXPECT_LE(longest, piece + 8) << piece;  // one step past the room at most
    }
  }
}

TEST(SafeText, PiecesStopAtTheFirstFailedWrite) {
  int writes = 0;
  // Ten control characters become 40 bytes, far more than one piece of 4 holds, so a loop that
  // ignored the failure would write again.
  EXPECT_FALSE(ShowInPieces(
      std::string(10, '\x01'),
      [&](std::string_view) {
        ++writes;
        return false;
      },
      4));
  EXPECT_EQ(writes, 1);
}

}  // namespace
}  // namespace orvex::platform::term
