#include "cmd/root.h"

#include <gtest/gtest.h>

#include "pkg/build/build.h"
#include "platform/cli/execute.h"

namespace orvex::cmd {
namespace {

// The root as the program builds it, with a stand-in for the get group.
struct Program {
  pkg::config::Context ctx;
  std::unique_ptr<platform::cli::Command> root;
  std::string out, err;

  Program() {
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

constexpr char kGlobalFlags[] =
    "Global Flags:\n"
    "  -o, --output string   output format (json|pretty) (default \"pretty\")\n"
    "  -t, --token string    token for auth to api\n"
    "  -u, --url string      api url including port (default \"https://app.orvex.io/api\")\n"
    "  -v, --verbose count   increase verbosity\n";

TEST(RootCmdTest, RootHelpByteForByte) {
  Program p;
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
  struct Case {
    std::string word;
    std::string suggestions;
  };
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

}  // namespace
}  // namespace orvex::cmd
