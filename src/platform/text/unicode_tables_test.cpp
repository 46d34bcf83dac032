// The generated tables against an independent Unicode library (utf8proc, which the tests alone
// link), for every code point. The Windows build has no such library; the tables are generated
// from the same data for every system.
#include "platform/text/unicode_tables.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <utf8proc.h>
#endif

#include <random>
#include <string>

#include "platform/text/unicode.h"

namespace orvex::platform::text {
namespace {

#ifdef _WIN32
constexpr char kNoLibrary[] = "this build has no Unicode library to compare with";

TEST(UnicodeTables, AgreeWithTheLibraryOnEveryCodePoint) {
  GTEST_SKIP() << kNoLibrary;
}

TEST(UnicodeTables, DecodingAgreesWithTheLibrary) {
  GTEST_SKIP() << kNoLibrary;
}
#else
TEST(UnicodeTables, AgreeWithTheLibraryOnEveryCodePoint) {
  int differences = 0;
  for (char32_t c = 0; c < 0x110000 && differences < 10; ++c) {
    const auto u = static_cast<utf8proc_int32_t>(c);
    const bool same = tables::Category(c) == utf8proc_category(u) &&
                      tables::Width(c) == utf8proc_charwidth(u) &&
                      tables::Lower(c) == static_cast<char32_t>(utf8proc_tolower(u)) &&
                      // The library maps sharp s to capital sharp s; the simple mapping has none.
                      (c == 0xDF || tables::Upper(c) == static_cast<char32_t>(utf8proc_toupper(u)));
    if (!same) {
      ++differences;
      ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(c) << ": category "
                    << tables::Category(c) << " width " << tables::Width(c) << " upper "
                    << static_cast<uint32_t>(tables::Upper(c)) << " lower "
                    << static_cast<uint32_t>(tables::Lower(c));
    }
  }
  EXPECT_EQ(static_cast<uint32_t>(tables::Upper(0xDF)), 0xDFu);
}

TEST(UnicodeTables, DecodingAgreesWithTheLibrary) {
  std::mt19937 rng(11);
  for (int i = 0; i < 100000; ++i) {
    std::string s;
    for (unsigned n = 1 + rng() % 4; n > 0; --n) {
      s += static_cast<char>(rng() % 3 ? 0x80 + rng() % 0x80 : rng() % 0x100);
    }
    utf8proc_int32_t code = 0;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data()),
                              static_cast<utf8proc_ssize_t>(s.size()), &code);
    Rune r = DecodeRune(s, 0);
    if (n <= 0) {
      ASSERT_EQ(static_cast<int64_t>(r.code), static_cast<int64_t>(kInvalidRune)) << i;
      ASSERT_EQ(r.size, 1u);
    } else {
      ASSERT_EQ(static_cast<int64_t>(r.code), code) << i;
      ASSERT_EQ(r.size, static_cast<size_t>(n));
      std::string again;
      AppendRune(again, r.code);
      ASSERT_EQ(again, s.substr(0, r.size));
    }
  }
}

#endif

}  // namespace
}  // namespace orvex::platform::text
