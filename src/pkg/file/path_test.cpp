/*
 * Checks the lexical path cleaning against tables of inputs and expected results. Both rule sets
 * are called directly rather than through CleanPath, so each is tested on every system, and no
 * path has to exist.
 */
#include "pkg/file/path.h"

#include <gtest/gtest.h>

namespace orvex::pkg::file {
namespace {

TEST(CleanPath, FollowsLexicalRules) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"", "."},
      {".", "."},
      {"/", "/"},
      {"//", "/"},
      {"list.txt", "list.txt"},
      {"./list.txt", "list.txt"},
      {"a//b///c", "a/b/c"},
      {"a/./b/.", "a/b"},
      {"a/b/", "a/b"},
      {"a/b/../c", "a/c"},
      {"a/../..", ".."},
      {"a/../../b", "../b"},
      {"../../a/../b", "../../b"},
      {"..", ".."},
      {"./..", ".."},
      {"a/..", "."},
      {"/..", "/"},
      {"/../a/./b//", "/a/b"},
      {"/a/b/../../..", "/"},
      {"abc/def/../../..", ".."},
      {"a b/ c ", "a b/ c "},
      {"...", "..."},
      {"..a/b", "..a/b"},
  };
  // In "a/../../b" the first ".." removes "a", the second finds nothing to remove and is kept, and
  // "b" follows it: "../b".
  for (const auto& c : cases) {
    EXPECT_EQ(CleanPosixPath(c.in), c.want) << "path \"" << c.in << "\"";
  }
}

TEST(CleanPath, FollowsWindowsRules) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"", "."},
      {"list.txt", "list.txt"},
      {"a/b\\c", "a\\b\\c"},
      {"a\\\\b//c\\", "a\\b\\c"},
      {".\\a\\.\\b\\..\\c", "a\\c"},
      {"a\\..\\..", ".."},
      {"\\", "\\"},
      {"\\..\\a", "\\a"},
      {"C:", "C:."},
      {"c:list.txt", "c:list.txt"},
      {"C:a\\..\\..\\b", "C:..\\b"},
      {"C:\\", "C:\\"},
      {"C:/a/./b/", "C:\\a\\b"},
      {"C:\\a\\..\\..", "C:\\"},
      {"\\\\host\\share", "\\\\host\\share"},
      {"//host/share/a/../b", "\\\\host\\share\\b"},
      {"\\\\host\\share\\..\\..", "\\\\host\\share\\"},
      {"a b\\ c ", "a b\\ c "},
  };
  // The volume is split off before cleaning. "C:a\..\..\b" cleans its rest to "..\b", while in
  // "C:\a\..\.." the rest is rooted, so the extra ".." is dropped and "C:\" remains.
  for (const auto& c : cases) {
    EXPECT_EQ(CleanWindowsPath(c.in), c.want) << "path \"" << c.in << "\"";
  }
}

}  // namespace
}  // namespace orvex::pkg::file
