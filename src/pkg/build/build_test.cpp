/*
 * Checks that a set name wins and that an empty one is taken from the program path, with either
 * kind of slash or none.
 */
#include "pkg/build/build.h"

#include <gtest/gtest.h>

namespace orvex::pkg::build {
namespace {

TEST(MakeAppInfo, EmptyNameTakesTheProgramFileBaseName) {
  struct Case {
    std::string name, path, want;
  } cases[] = {
      {"orvex", "/usr/bin/other", "orvex"},
      {"", "/usr/local/bin/orvex-dev", "orvex-dev"},
      {"", "orvex.exe", "orvex.exe"},
      {"", "C:\\tools\\orvex.exe", "orvex.exe"},
  };
  for (const auto& c : cases) {
    // Positional, in the order of Settings: build date before description.
    Settings s{c.name, "v1", "abc", "2026-01-01T00:00:00Z", ""};
    EXPECT_EQ(MakeAppInfo(s, c.path).Name, c.want) << c.path;
  }
}

}  // namespace
}  // namespace orvex::pkg::build
