#include "platform/term/safe_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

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
    std::string want = c.want.empty() && !c.in.empty() ? c.in : c.want;
    EXPECT_EQ(SafeText(c.in), want) << c.in;
    EXPECT_EQ(NeedsEscaping(c.in), want != c.in) << c.in;
  }
}

TEST(SafeText, NothingChangesOffTheTerminal) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::string storage;
  std::string_view text = "\x1b]0;owned\x07";
  EXPECT_EQ(ShownOn(fds[1], text, storage).data(), text.data());
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace orvex::platform::term
