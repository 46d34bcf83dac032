#include "platform/format/quote.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/text/unicode.h"

namespace orvex::platform::format {
namespace {

// The offsets at which a character starts, and the text's size; a byte that is not valid UTF-8
// is a character of its own.
std::set<size_t> CharacterStarts(std::string_view s) {
  std::set<size_t> starts{s.size()};
  for (size_t i = 0; i < s.size();) {
    starts.insert(i);
    i += text::DecodeRune(s, i).size;
  }
  return starts;
}

struct QuoteCase {
  std::string in;
  std::string want;
};

TEST(QuoteTest, MatchesTheUsualDoubleQuotedForm) {
  const QuoteCase cases[] = {
      {"", R"("")"},
      {"abc", R"("abc")"},
      {"a b", R"("a b")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"back\\slash", R"("back\\slash")"},
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
      {std::string("nul\0byte", 8), R"("nul\x00byte")"},
      {"\x1b[0m", R"("\x1b[0m")"},
      {"\x7f", R"("\x7f")"},
      {"caf\xc3\xa9", "\"caf\xc3\xa9\""},                            // printable non-ASCII stays
      {"\xe4\xb8\x96\xe7\x95\x8c", "\"\xe4\xb8\x96\xe7\x95\x8c\""},  // wide characters stay
      {"\xff", R"("\xff")"},                                         // invalid byte
      {"a\xc3(b", R"("a\xc3(b")"},                                   // truncated sequence
      {"\xed\xa0\x80", R"("\xed\xa0\x80")"},                         // encoded surrogate is invalid
      {"\xc0\xaf", R"("\xc0\xaf")"},                                 // overlong form is invalid
      {"\xc2\xa0", R"("\u00a0")"},              // no-break space is not printable
      {"\xc2\x85", R"("\u0085")"},              // C1 control
      {"\xe2\x80\x8b", R"("\u200b")"},          // zero-width space (format)
      {"\xef\xbb\xbf", R"("\ufeff")"},          // byte-order mark
      {"\xf3\xa0\x80\x81", R"("\U000e0001")"},  // language tag (format, plane 14)
      {"\xef\xbf\xbd", "\"\xef\xbf\xbd\""},     // a real replacement character
      {"'", R"("'")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Quote(c.in), c.want) << c.want;
    EXPECT_EQ(QuotedSize(c.in), c.want.size()) << c.want;
    std::string appended = "x=";
    AppendQuoted(appended, c.in);
    EXPECT_EQ(appended, "x=" + c.want);
    for (size_t piece : {1, 2, 5}) {
      std::string joined;
      size_t lastRead = 0;
      for (QuotedPieces pieces(c.in, piece); pieces.Next();) {
        const std::string_view p = pieces.piece();
        const size_t read = pieces.read();
        // Only the last piece is short.
        EXPECT_TRUE(joined.size() + p.size() == c.want.size() || p.size() == piece)
            << c.want << " in pieces of " << piece << ": " << p;
        EXPECT_LE(p.size(), piece);
        joined += p;
        // What is read never goes back, falls between characters, and what is given so far
        // holds the quoted form of the text before it.
        EXPECT_GE(read, lastRead) << c.want << " in pieces of " << piece;
        lastRead = read;
        EXPECT_TRUE(CharacterStarts(c.in).count(read)) << c.want << " read up to " << read;
        const std::string before = Quote(c.in.substr(0, read));
        EXPECT_EQ(joined.compare(0, before.size() - 1, before, 0, before.size() - 1), 0)
            << c.want << " read up to " << read << " after " << joined;
      }
      EXPECT_EQ(joined, c.want) << "in pieces of " << piece;
      EXPECT_EQ(lastRead, c.in.size()) << c.want << " in pieces of " << piece;
    }
  }
}

TEST(QuoteTest, QuoteRuneUsesSingleQuotes) {
  EXPECT_EQ(QuoteRune('x'), "'x'");
  EXPECT_EQ(QuoteRune('\''), R"('\'')");
  EXPECT_EQ(QuoteRune('"'), "'\"'");
  EXPECT_EQ(QuoteRune('\n'), R"('\n')");
  EXPECT_EQ(QuoteRune(0xC3), "'\xc3\x83'");
  EXPECT_EQ(QuoteRune(0x85), R"('\u0085')");
}

TEST(QuoteTest, BackquoteWhenPossible) {
  EXPECT_EQ(QuoteBackquoteOrDouble("nosuch"), "`nosuch`");
  EXPECT_EQ(QuoteBackquoteOrDouble("a\tb c"), "`a\tb c`");
  EXPECT_EQ(QuoteBackquoteOrDouble("a`b"), R"("a`b")");
  EXPECT_EQ(QuoteBackquoteOrDouble("a\nb"), R"("a\nb")");
  EXPECT_EQ(QuoteBackquoteOrDouble("\xff"), R"("\xff")");
  EXPECT_EQ(QuoteBackquoteOrDouble(""), "``");
}

}  // namespace
}  // namespace orvex::platform::format
