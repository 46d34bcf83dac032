#include "platform/cli/complete.h"

#include <gtest/gtest.h>

#include "platform/cli/completion_scripts.h"
#include "platform/cli/execute.h"

namespace orvex::platform::cli {
namespace {

// A small program: global flags (one with known values), a group with a query that takes list
// files and one with flags of its own, a hidden command, and the layer's own commands.
struct Program {
  std::unique_ptr<Command> root = std::make_unique<Command>();
  std::string out, err;

  Program() {
    root->Use = "orvex";
    root->Version = "v1";
    root->PersistentFlags().Count("verbose", "v", "increase verbosity");
    root->PersistentFlags().String("token", "t", "", "token for auth to api");
    root->PersistentFlags().String("output", "o", "pretty", "output format\n(json|pretty)").values =
        {"json", "pretty"};
    root->PersistentPreRun = [](Command&, const std::vector<std::string>&) -> Status {
      return std::nullopt;
    };
    auto version = std::make_unique<Command>();
    version->Use = "version";
    version->Short = "Print version information";
    version->Run = Nothing;
    root->AddCommand(std::move(version));
    auto get = std::make_unique<Command>();
    get->Use = "get";
    get->Short = "get dependency information";
    auto package = std::make_unique<Command>();
    package->Use = "package [package|file:path]";
    package->Short = "get data for packages";
    package->Run = Nothing;
    get->AddCommand(std::move(package));
    auto actor = std::make_unique<Command>();
    actor->Use = "threat-actor";
    actor->Short = "search threat actors";
    actor->Flags().String("email", "", "", "email address");
    actor->Run = Nothing;
    get->AddCommand(std::move(actor));
    auto secret = std::make_unique<Command>();
    secret->Use = "secret";
    secret->Hidden = true;
    secret->Run = Nothing;
    get->AddCommand(std::move(secret));
    root->AddCommand(std::move(get));
  }

  static Status Nothing(Command&, const std::vector<std::string>&) { return std::nullopt; }

  // The hidden command's answer for the words after the program's name.
  std::string Ask(std::vector<std::string> words) {
    words.insert(words.begin(), {std::string(kCompleteCommandName), "--"});
    out.clear();
    err.clear();
    int status = Execute(
        *root, words, [this](std::string_view t) { out += t; },
        [this](std::string_view t) { err += t; });
    EXPECT_EQ(status, 0) << err;
    return out;
  }
};

TEST(CompleteTest, CandidatesFromTheCommandTree) {
  struct Case {
    std::vector<std::string> words;
    std::string want;
  };
  const Case cases[] = {
      {{""},
       "completion\tGenerate the autocompletion script for the specified shell\n"
       "get\tget dependency information\nhelp\tHelp about any command\n"
       "version\tPrint version information\n:default\n"},
      {{"ver"}, "version\tPrint version information\n:default\n"},
      {{"get", ""},
       "package\tget data for packages\nthreat-actor\tsearch threat actors\n:default\n"},
      {{"get", "thr"}, "threat-actor\tsearch threat actors\n:default\n"},
      {{"-v", "--token", "get", "get", "-o", "json", "p"},
       "package\tget data for packages\n:default\n"},
      {{"completion", "fi"}, "fish\tGenerate the autocompletion script for fish\n:default\n"},
      {{"help", "get", "p"}, "package\tget data for packages\n:default\n"},
      {{"nosuch", ""}, ":default\n"},
      {{"get", "sec"}, ":default\n"},  // hidden commands are not offered
      {{"__c"}, ":default\n"},         // nor is the request command itself
      // Flags: long and short forms of the command's own and the inherited ones, sorted by
      // name; a description stays on one line.
      {{"get", "threat-actor", "-"},
       "--email\temail address\n--help\thelp for threat-actor\n-h\thelp for threat-actor\n"
       "--output\toutput format\n-o\toutput format\n--token\ttoken for auth to api\n"
       "-t\ttoken for auth to api\n--verbose\tincrease verbosity\n-v\tincrease verbosity\n"
       ":default\n"},
      {{"get", "package", "--out"}, "--output\toutput format\n:default\n"},
      {{"--vers"}, "--version\tversion for orvex\n:default\n"},
      {{"get", "--vers"}, ":default\n"},  // only the root has --version
      // Values of a flag that has known ones, in each way of giving a value.
      {{"get", "package", "--output", ""}, "json\npretty\n:default\n"},
      {{"get", "package", "-o", "j"}, "json\n:default\n"},
      {{"get", "package", "-vo", "p"}, "pretty\n:default\n"},
      {{"get", "package", "--output=p"}, "--output=pretty\n:default\n"},
      {{"get", "package", "--token", ""}, ":default\n"},
      {{"get", "package", "-o", "json", ""}, ":default\n"},
      // List files.
      {{"get", "package", "fi"}, "file:\ta list file, one entry per line\n:nospace\n"},
      {{"get", "package", "file:"}, ":files\n"},
      {{"get", "package", "file:some/pa"}, ":files\n"},
      {{"get", "package", ""}, ":default\n"},
      {{"get", "package", "npm:x", "file:"}, ":default\n"},  // one argument only
      {{"get", "threat-actor", "file:"}, ":default\n"},
      // After a lone "--" nothing is a flag or a command.
      {{"get", "package", "--", "--out"}, ":default\n"},
  };
  for (const auto& c : cases) {
    Program p;
    EXPECT_EQ(p.Ask(c.words), c.want) << ::testing::PrintToString(c.words);
  }
}

TEST(CompleteTest, RequestCommandStaysOutOfHelpAndSuggestions) {
  Program p;
  std::string out, err;
  auto to = [](std::string& s) { return [&s](std::string_view t) { s += t; }; };
  EXPECT_EQ(Execute(*p.root, {"--help"}, to(out), to(err)), 0);
  EXPECT_EQ(out.find("__complete"), std::string::npos);
  EXPECT_EQ(Execute(*p.root, {"__comp"}, to(out), to(err)), 1);
  EXPECT_EQ(err,
            "Error: unknown command \"__comp\" for \"orvex\"\nRun 'orvex --help' for usage.\n");
}

TEST(CompletionScriptTest, EveryShellAsksTheRequestCommand) {
  for (std::string_view shell : kCompletionShells) {
    for (bool descriptions : {true, false}) {
      std::string script = CompletionScript(shell, "my-tool", descriptions);
      EXPECT_NE(script.find("__complete --"), std::string::npos) << shell;
      for (const char* placeholder : {"@PROG@", "@FN@", "@DESC@", "@PSDESC@"}) {
        EXPECT_EQ(script.find(placeholder), std::string::npos) << shell << ": " << placeholder;
      }
      EXPECT_NE(script.find("complete"), std::string::npos) << shell;
      EXPECT_NE(script.find("my-tool"), std::string::npos) << shell;
      // Without descriptions, every place that could show one is switched off.
      std::string on = shell == "powershell" ? "$true" : "true";
      std::string off = shell == "powershell" ? "$false" : "false";
      EXPECT_NE(script.find(descriptions ? on : off), std::string::npos) << shell;
    }
    EXPECT_NE(CompletionHelp(shell, "orvex").find("completion " + std::string(shell)),
              std::string::npos);
  }
  EXPECT_EQ(CompletionScript("tcsh", "orvex", true), "");
}

}  // namespace
}  // namespace orvex::platform::cli
