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
  for (const auto& c : cases) EXPECT_EQ(CleanPath(c.in), c.want) << "path \"" << c.in << "\"";
}

}  // namespace
}  // namespace orvex::pkg::file
