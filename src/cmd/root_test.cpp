/*
 * Runs the root command tree in-process and compares what it prints, its exit status and the
 * configuration it loads with fixed expectations. Program keeps the real pre-run hook and catches
 * both outputs as strings, which serves the help, version and unknown-command tests.
 * LoadThroughRoot takes the hook away and calls LoadConfig from inside a query instead, so a table
 * of flags and environment values can be checked without a client or the process's own
 * environment.
 */
#include "cmd/root.h"

#include <gtest/gtest.h>

#include <map>

#include "pkg/build/build.h"
#include "pkg/config/config.h"
#include "platform/cli/execute.h"

namespace orvex::cmd {
namespace {

// The root as the program builds it, with a stand-in for the get group.
struct Program {
  // Declared before the tree because the root's hook and the version command hold references to
  // it; members are destroyed in reverse order, so the tree goes first.
  pkg::config::Context ctx;
  std::unique_ptr<platform::cli::Command> root;
  std::string out, err;

  Program() {
    // This comes before the tree is built: NewRootCmd copies the version and the version command's
    // Long text takes the name at that moment, not when they are printed.
    pkg::build::Init("orvex");
    root = NewRootCmd(ctx);
    auto get = std::make_unique<platform::cli::Command>();
    get->Use = "get";
    get->Short = "get dependency information";
    auto query = std::make_unique<platform::cli::Command>();
    query->Use = "package";
    query->Run = [](platform::cli::Command&, const std::vector<std::string>&) -> Status {
      return std::nullopt;
    };
    get->AddCommand(std::move(query));
    root->AddCommand(std::move(get));
  }

  // Both texts are emptied first, so a test can run one Program several times and compare each run
  // alone. The call goes to the command layer directly, past cmd::Run and its masking of error
  // text.
  int Run(const std::vector<std::string>& args) {
    out.clear();
    err.clear();
    return platform::cli::Execute(
        *root, args, [this](std::string_view t) { out += t; },
        [this](std::string_view t) { err += t; });
  }
};

constexpr char kRootHelp[] =
    "A tool to interact with the Orvex platform from the comfort of your terminal by Brankel.\n"
    "\n"
    "This tool is configured using command line flags and environment variables. Command line "
    "flags take precedence over environment variables.\n"
    "\n"
    "Available environment variables:\n"
    "- ORVEX_API_TOKEN: API token for authentication\n"
    "- ORVEX_URL: Orvex api url\n"
    "- ORVEX_OUTPUT: Output format (json|pretty)\n"
    "\n"
    "Usage:\n"
    "  orvex [command]\n"
    "\n"
    "Available Commands:\n"
    "  completion  Generate the autocompletion script for the specified shell\n"
    "  get         get dependency information\n"
    "  help        Help about any command\n"
    "  version     Print version information\n"
    "\n"
    "Flags:\n"
    "  -h, --help            help for orvex\n"
    "  -o, --output string   output format (json|pretty) (default \"pretty\")\n"
    "  -t, --token string    token for auth to api\n"
    "  -u, --url string      api url including port (default \"https://app.orvex.io/api\")\n"
    "  -v, --verbose count   increase verbosity\n"
    "      --version         version for orvex\n"
    "\n"
    "Use \"orvex [command] --help\" for more information about a command.\n";

// The root's persistent flags as a subcommand's help repeats them. The --version flag belongs to
// the root alone and is therefore not among them.
constexpr char kGlobalFlags[] =
    "Global Flags:\n"
    "  -o, --output string   output format (json|pretty) (default \"pretty\")\n"
    "  -t, --token string    token for auth to api\n"
    "  -u, --url string      api url including port (default \"https://app.orvex.io/api\")\n"
    "  -v, --verbose count   increase verbosity\n";

TEST(RootCmdTest, RootHelpByteForByte) {
  Program p;
  // No argument at all and a single empty argument must both give the same help as asking for it,
  // with status 0 and nothing on the error side.
  for (std::vector<std::string> args :
       std::vector<std::vector<std::string>>{{}, {"-h"}, {"--help"}, {"-v", "--help"}, {""}}) {
    EXPECT_EQ(p.Run(args), 0);
    EXPECT_EQ(p.out, kRootHelp) << ::testing::PrintToString(args);
    EXPECT_EQ(p.err, "");
  }
}

TEST(RootCmdTest, VersionHelpAndVersionLine) {
  Program p;
  EXPECT_EQ(p.Run({"version", "--help"}), 0);
  // The unit tests are built with the Name orvex-unit and the Version v0.0.0-unit
  // (orvex_unit_settings in CMakeLists.txt). The Long text names the configured Name; the
  // command path stays orvex.
  EXPECT_EQ(p.out, std::string("Print detailed version information about orvex-unit\n\n"
                               "Usage:\n"
                               "  orvex version [flags]\n\n"
                               "Flags:\n"
                               "  -h, --help   help for version\n\n") +
                       kGlobalFlags);
  EXPECT_EQ(p.Run({"--version"}), 0);
  EXPECT_EQ(p.out, "orvex version v0.0.0-unit\n");
}

TEST(RootCmdTest, UnknownCommandsGetSuggestions) {
  // The word typed, and the text expected between the error line and the usage hint; it is empty
  // when no command is close enough, and the hint then follows directly.
  struct Case {
    std::string word;
    std::string suggestions;
  };
  // "ge" lacks one letter of get, and "versoin" differs from version in two places. "ver" begins
  // version and is also two letters away from get, so both are offered, version first. "xyz" has
  // no letter in place with any command.
  const Case cases[] = {
      {"ge", "\n\nDid you mean this?\n\tget\n"},
      {"versoin", "\n\nDid you mean this?\n\tversion\n"},
      {"ver", "\n\nDid you mean this?\n\tversion\n\tget\n"},
      {"xyz", ""},
  };
  for (const auto& c : cases) {
    Program p;
    EXPECT_EQ(p.Run({c.word}), 1);
    EXPECT_EQ(p.err, "Error: unknown command \"" + c.word + "\" for \"orvex\"" + c.suggestions +
                         "\nRun 'orvex --help' for usage.\n");
  }
}

// One row of the configuration table. When `error` is not empty only the error text is compared,
// so such rows leave the expected values blank.
struct ConfigCase {
  std::string name;
  std::vector<std::string> args;  // global flags as given on the command line
  std::map<std::string, std::string> env;
  // Expected configuration, or the error text.
  std::string url, token, output;
  // Signed, because --verbose=-3 is accepted and kept as -3.
  int64_t verbose;
  std::string error;
};

// Runs the program's root with a stand-in query that loads the configuration from the root's
// global flags and the environment.
Result<pkg::config::OrvexConfig> LoadThroughRoot(const ConfigCase& c) {
  pkg::config::Context run;
  auto root = NewRootCmd(run);
  // The hook would load the configuration from the real environment and make a client, and its
  // failure would stop the run before the query. Without it the query is the only place that loads
  // anything.
  root->PersistentPreRun = nullptr;
  auto query = std::make_unique<platform::cli::Command>();
  query->Use = "query";
  // Empty until the query runs, which keeps a command line that was rejected apart from a
  // configuration that failed to load.
  std::optional<Result<pkg::config::OrvexConfig>> got;
  // Stands for the process environment, so a row depends only on its own map. A variable set to an
  // empty string is returned as present; treating it as absent is left to LoadConfig.
  auto getenv = [&c](const char* name) -> std::optional<std::string> {
    auto it = c.env.find(name);
    if (it == c.env.end()) return std::nullopt;
    return it->second;
  };
  query->Run = [&](platform::cli::Command& self, const std::vector<std::string>&) -> Status {
    // A failed load is kept in `got` and the query still succeeds, so `err` receives only what the
    // command layer reports.
    got = pkg::config::LoadConfig(self, getenv);
    return std::nullopt;
  };
  root->AddCommand(std::move(query));
  // The flags follow the subcommand's name, so each row also relies on the root's flags being
  // accepted there.
  std::vector<std::string> args = {"query"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  std::string err;
  platform::cli::Execute(
      *root, args, [](std::string_view) {}, [&err](std::string_view t) { err += t; });
  // The prefix keeps a rejected command line from matching any expected configuration error.
  if (!got) return Error("not run: " + err);
  return *got;
}

TEST(LoadConfigThroughRootTest, EnvironmentWinsOverFlagsAndDefaultsFillTheRest) {
  const std::string kDefault = "https://app.orvex.io/api";
  const std::string kNoToken =
      "no api token set. Use --token flag or set the ORVEX_API_TOKEN environment variable";
  const std::string kNoUrl =
      "no api url set. Use --url flag or set the ORVEX_URL environment variable";
  const std::string kBadToken =
      "the api token contains a control character (a line end copied with it?); it is not sent";
  // A non-empty environment value comes first, then the flag, then the default. An empty --url is
  // an error while an empty --output becomes pretty. The token is checked before the URL, so
  // "--url=" without a token reports the token. Values are kept untrimmed, and "-vv" with a later
  // "-v" counts 3.
  const ConfigCase cases[] = {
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
    auto r = LoadThroughRoot(c);
    if (!c.error.empty()) {
      ASSERT_FALSE(r.ok()) << c.name;
      EXPECT_EQ(r.error().message(), c.error) << c.name;
      continue;
    }
    // A failure ends the test here, since the lines below read the loaded value. The error text is
    // read only when the check fails.
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().message();
    EXPECT_EQ(r->OrvexUrl, c.url) << c.name;
    EXPECT_EQ(r->ApiToken, c.token) << c.name;
    EXPECT_EQ(r->OutputFormat, c.output) << c.name;
    EXPECT_EQ(r->VerboseLevel, c.verbose) << c.name;
  }
}

}  // namespace
}  // namespace orvex::cmd
