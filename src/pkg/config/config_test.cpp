/*
 * Checks that flags which are absent or of the wrong type surface as errors from LoadConfig.
 */
#include "pkg/config/config.h"

#include <gtest/gtest.h>

#include "platform/cli/command.h"

namespace orvex::pkg::config {
namespace {

TEST(LoadConfigTest, MissingGlobalFlagsAreErrors) {
  platform::cli::Command bare;
  bare.Use = "bare";
  // An empty environment forces each lookup on to the flags.
  auto none = [](const char*) -> std::optional<std::string> { return std::nullopt; };
  auto r = LoadConfig(bare, none);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message(), "flag accessed but not defined: verbose");
  bare.PersistentFlags().Count("verbose", "v", "");
  // Registered as a count on purpose: verbose now succeeds, and reading the token as a string
  // fails.
  bare.PersistentFlags().Count("token", "t", "");
  EXPECT_EQ(LoadConfig(bare, none).error().message(),
            "trying to get string value of flag of type count");
}

}  // namespace
}  // namespace orvex::pkg::config
