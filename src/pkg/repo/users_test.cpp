/*
 * Checks what the users output prints for an answer without a list and for an empty list, two
 * cases that must stay distinct. Print parses the answer text and runs the real output function
 * for repository "7".
 */
#include "pkg/repo/users.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/json/testing.h"
#include "platform/output/form.h"

namespace orvex::pkg::repo {
namespace {

std::string Print(const char* format, const char* answer) {
  return platform::json::testing::PrintedOrFail([&](platform::output::Writer& out) {
    return OutputUsersResults(platform::output::FormOf(format),
                              platform::json::testing::ParseOrFail(answer), "7", out);
  });
}

TEST(UsersOutput, NotFoundNamesTheRepositoryInBothForms) {
  EXPECT_EQ(Print("json", "null"), "Users not found for repo 7\n");
  EXPECT_EQ(Print("pretty", "null"), "Users not found for repo 7\n");
}

TEST(UsersOutput, EmptyListDrawsTheHeaderOnly) {
  EXPECT_EQ(Print("json", "[]"), "[]\n");
  std::string printed = Print("pretty", "[]");
  // The heading with its newline takes 26 characters and the start of the border 6. Four dashes
  // are the two letters of "ID" plus a blank on either side.
  EXPECT_EQ(printed.substr(0, 32), "Found 0 users for repo 7:\n+----+");
  // Top border, header, and two separators.
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 5);
}

}  // namespace
}  // namespace orvex::pkg::repo
