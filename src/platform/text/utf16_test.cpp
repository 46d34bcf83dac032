#include "platform/text/utf16.h"

#include <gtest/gtest.h>

namespace orvex::platform::text {
namespace {

TEST(Utf16Test, RoundTripsEveryPlane) {
  // ASCII, two-byte (ë), three-byte (日), four-byte (an emoji, a surrogate pair).
  const std::string text = "Zo\xC3\xAB \xE6\x97\xA5 \xF0\x9F\x98\x80";
  const std::u16string wide = u"Zo\u00EB \u65E5 \U0001F600";
  EXPECT_EQ(Utf16FromUtf8(text), wide);
  EXPECT_EQ(Utf8FromUtf16(wide), text);
  EXPECT_EQ(Utf8FromUtf16(u""), "");
}

TEST(Utf16Test, LoneSurrogatesReadAsReplacement) {
  const std::string replacement = "\xEF\xBF\xBD";
  struct Case {
    std::u16string in;
    std::string out;
  };
  const Case cases[] = {
      {std::u16string(1, u'\xD800'), replacement},                        // high, at the end
      {std::u16string{u'a', u'\xDC00', u'b'}, "a" + replacement + "b"},   // low, alone
      {std::u16string{u'\xD83D', u'x'}, replacement + "x"},               // high, then no low
      {std::u16string{u'\xDE00', u'\xD83D'}, replacement + replacement},  // in the wrong order
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8FromUtf16(c.in), c.out);
}

TEST(Utf16Test, InvalidBytesReadAsReplacement) {
  EXPECT_EQ(Utf16FromUtf8("a\xFF"
                          "b\xC3"),
            u"a\uFFFDb\uFFFD");
  EXPECT_EQ(Utf16FromUtf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // an encoded surrogate
  EXPECT_TRUE(ValidUtf8("Zo\xC3\xAB"));
  EXPECT_FALSE(ValidUtf8("Zo\xC3"));
}

}  // namespace
}  // namespace orvex::platform::text
