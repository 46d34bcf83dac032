#include "pkg/config/config.h"

#include <gtest/gtest.h>

#include <map>

#include "cmd/root.h"
#include "platform/cli/execute.h"

namespace orvex::pkg::config {
namespace {

struct Case {
  std::string name;
  std::vector<std::string> args;  // global flags as given on the command line
  std::map<std::string, std::string> env;
  // Expected configuration, or the error text.
  std::string url, token, output;
  int64_t verbose;
  std::string error;
};

// Runs the program's root with a stand-in query that loads the configuration.
Result<OrvexConfig> Load(const Case& c) {
  Context run;
  auto root = cmd::NewRootCmd(run);
  root->PersistentPreRun = nullptr;
  auto query = std::make_unique<platform::cli::Command>();
  query->Use = "query";
  std::optional<Result<OrvexConfig>> got;
  auto getenv = [&c](const char* name) -> std::optional<std::string> {
    auto it = c.env.find(name);
    if (it == c.env.end()) return std::nullopt;
    return it->second;
  };
  query->Run = [&](platform::cli::Command& self, const std::vector<std::string>&) -> Status {
    got = LoadConfig(self, getenv);
    return std::nullopt;
  };
  root->AddCommand(std::move(query));
  std::vector<std::string> args = {"query"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  std::string err;
  platform::cli::Execute(
      *root, args, [](std::string_view) {}, [&err](std::string_view t) { err += t; });
  if (!got) return Error("not run: " + err);
  return *got;
}

TEST(LoadConfigTest, EnvironmentWinsOverFlagsAndDefaultsFillTheRest) {
  const std::string kDefault = "https://app.orvex.io/api";
  const std::string kNoToken =
      "no api token set. Use --token flag or set the ORVEX_API_TOKEN environment variable";
  const std::string kNoUrl =
      "no api url set. Use --url flag or set the ORVEX_URL environment variable";
  const std::string kBadToken =
      "the api token contains a control character (a line end copied with it?); it is not sent";
  const Case cases[] = {
      {"token from flag, defaults", {"-t", "tok"}, {}, kDefault, "tok", "pretty", 0, ""},
      {"token from env", {}, {{"ORVEX_API_TOKEN", "envtok"}}, kDefault, "envtok", "pretty", 0, ""},
      {"env wins over flag",
       {"--token", "flag"},
       {{"ORVEX_API_TOKEN", "env"}},
       kDefault,
       "env",
       "pretty",
       0,
       ""},
      {"empty env counts as absent",
       {"--token=flag"},
       {{"ORVEX_API_TOKEN", ""}},
       kDefault,
       "flag",
       "pretty",
       0,
       ""},
      {"no token", {}, {}, "", "", "", 0, kNoToken},
      {"token with a copied line end",
       {},
       {{"ORVEX_API_TOKEN", "tok\r"}},
       "",
       "",
       "",
       0,
       kBadToken},
      {"token injecting a header", {"-t", "tok\r\nX-Injected: 1"}, {}, "", "", "", 0, kBadToken},
      {"token with a tab", {"-t", "a\tb"}, {}, "", "", "", 0, kBadToken},
      {"empty url flag", {"-t", "x", "--url", ""}, {}, "", "", "", 0, kNoUrl},
      {"token checked first", {"--url="}, {}, "", "", "", 0, kNoToken},
      {"url env wins",
       {"-t", "x", "-u", "http://flag"},
       {{"ORVEX_URL", "http://env"}},
       "http://env",
       "x",
       "pretty",
       0,
       ""},
      {"url env over empty flag",
       {"-t", "x", "-u", ""},
       {{"ORVEX_URL", "http://env"}},
       "http://env",
       "x",
       "pretty",
       0,
       ""},
      {"empty output is pretty", {"-t", "x", "--output", ""}, {}, kDefault, "x", "pretty", 0, ""},
      {"output taken as is",
       {"-t", "x", "-o", "table"},
       {{"ORVEX_OUTPUT", " JSON "}},
       kDefault,
       "x",
       " JSON ",
       0,
       ""},
      {"output flag", {"-t", "x", "-ojson"}, {}, kDefault, "x", "json", 0, ""},
      {"values not trimmed", {"-t", " x "}, {}, kDefault, " x ", "pretty", 0, ""},
      {"negative verbosity", {"-t", "x", "--verbose=-3"}, {}, kDefault, "x", "pretty", -3, ""},
      {"counted verbosity", {"-vv", "-t", "x", "-v"}, {}, kDefault, "x", "pretty", 3, ""},
  };
  for (const auto& c : cases) {
    auto r = Load(c);
    if (!c.error.empty()) {
      ASSERT_FALSE(r.ok()) << c.name;
      EXPECT_EQ(r.error().message(), c.error) << c.name;
      continue;
    }
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().message();
    EXPECT_EQ(r->OrvexUrl, c.url) << c.name;
    EXPECT_EQ(r->ApiToken, c.token) << c.name;
    EXPECT_EQ(r->OutputFormat, c.output) << c.name;
    EXPECT_EQ(r->VerboseLevel, c.verbose) << c.name;
  }
}

TEST(LoadConfigTest, MissingGlobalFlagsAreErrors) {
  platform::cli::Command bare;
  bare.Use = "bare";
  auto none = [](const char*) -> std::optional<std::string> { return std::nullopt; };
  auto r = LoadConfig(bare, none);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message(), "flag accessed but not defined: verbose");
  bare.PersistentFlags().Count("verbose", "v", "");
  bare.PersistentFlags().Count("token", "t", "");
  EXPECT_EQ(LoadConfig(bare, none).error().message(),
            "trying to get string value of flag of type count");
}

}  // namespace
}  // namespace orvex::pkg::config
