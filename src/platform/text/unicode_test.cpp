#include "platform/text/unicode.h"

#include <gtest/gtest.h>

namespace orvex::platform::text {
namespace {

TEST(TrimSpace, RemovesUnicodeWhiteSpaceAtBothEnds) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"  a b  ", "a b"},
      {"\t\r\n\v\fx\r\n", "x"},
      {"\u00a0\u0085x\u3000\u2003", "x"},
      {"\u2028x\u2029", "x"},
      {"   ", ""},
      {"", ""},
      {"\xef\xbb\xbf"
       "a",
       "\xef\xbb\xbf"
       "a"},  // a byte-order mark is not white space
      {" \xff ", "\xff"},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimSpace(c.in), c.want) << c.in;
}

TEST(ToUpper, MapsEveryCharacterAndKeepsInvalidBytes) {
  EXPECT_EQ(ToUpper("go"), "GO");
  EXPECT_EQ(ToUpper("straße ñ"), "STRAßE Ñ");
  EXPECT_EQ(ToUpper("\xffz"), "\xffZ");
}

TEST(DisplayWidth, CountsTerminalColumns) {
  struct Case {
    std::string in;
    size_t want;
  } cases[] = {
      {"abc", 3},
      {"日本", 4},
      {"ｱ", 1},         // half-width katakana
      {"Ａ", 2},        // full-width Latin
      {"e\u0301", 1},   // combining acute accent
      {"a\u200bb", 2},  // zero-width space
      {"\x1b[31mred\x1b[0m", 3},
      {"a\tb", 2},  // control characters count zero
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayWidth(c.in), c.want) << c.in;
  EXPECT_EQ(DisplayWidth("\u00b1"), 1u);  // ambiguous width
}

TEST(DisplayWidth, AmbiguousWidthWhenChosen) {
  SetAmbiguousWide(true);
  // ± and Greek alpha are ambiguous; a combining mark stays zero, a wide character two and
  // half-width katakana one.
  const size_t wide = DisplayWidth("\u00b1\u03b1");
  const size_t mark = DisplayWidth("e\u0301");
  const size_t others = DisplayWidth("日ｱa");
  SetAmbiguousWide(false);
  EXPECT_EQ(wide, 4u);
  EXPECT_EQ(mark, 1u);
  EXPECT_EQ(others, 4u);
  EXPECT_EQ(DisplayWidth("\u00b1\u03b1"), 2u);
}

}  // namespace
}  // namespace orvex::platform::text
