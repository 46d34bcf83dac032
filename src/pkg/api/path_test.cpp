#include "pkg/api/path.h"

#include <gtest/gtest.h>

namespace orvex::pkg::api {
namespace {

TEST(PathPart, KeepsAnIdentifierInItsPlace) {
  struct Case {
    const char* identifier;
    const char* placed;  // nullptr: refused
  };
  const Case cases[] = {
      {"github.com/google/uuid", "github.com/google/uuid"},
      {"left-pad", "left-pad"},
      {"x?admin=1&y=2", "x%3Fadmin=1&y=2"},
      {"x#frag", "x%23frag"},
      {"a..b/.c/d.", "a..b/.c/d."},
      {"100%pure", "100%pure"},
      {"", ""},
      {"../../../admin/delete", nullptr},
      {"a/./b", nullptr},
      {"a/..", nullptr},
      {".", nullptr},
      {"a/%2e%2E/b", nullptr},
      {"%2e", nullptr},
      {"a/.%2e", nullptr},
  };
  for (const auto& c : cases) {
    auto placed = PathPart(c.identifier);
    if (c.placed == nullptr) {
      ASSERT_FALSE(placed.ok()) << c.identifier;
      EXPECT_EQ(placed.error().message(), "\".\" and \"..\" path segments are not allowed");
    } else {
      ASSERT_TRUE(placed.ok()) << c.identifier;
      EXPECT_EQ(*placed, c.placed) << c.identifier;
    }
  }
}

}  // namespace
}  // namespace orvex::pkg::api
