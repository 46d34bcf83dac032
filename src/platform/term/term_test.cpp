#include "platform/term/term.h"

#include <gtest/gtest.h>

namespace orvex::platform::term {
namespace {

TEST(AmbiguousIsWide, EastAsianCodePagesOfAConsole) {
  for (unsigned page : {932u, 936u, 949u, 950u, 51932u}) {
    EXPECT_TRUE(AmbiguousIsWide(true, page)) << page;
    // Text for a pipe or a file is measured as on any other system.
    EXPECT_FALSE(AmbiguousIsWide(false, page)) << page;
  }
  // UTF-8, Western European, Cyrillic, the OEM United States page, and no console at all.
  for (unsigned page : {65001u, 1252u, 1251u, 437u, 0u}) {
    EXPECT_FALSE(AmbiguousIsWide(true, page)) << page;
  }
}

}  // namespace
}  // namespace orvex::platform::term
