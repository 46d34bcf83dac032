/*
 * Tests Execute from the outside, along with the suggestions for mistyped commands. Tree builds a
 * small command tree whose hook, argument check and actions write to a trace, and its Run passes a
 * command line to Execute while collecting both output streams. The tests then compare exit
 * status, trace and exact text. Some use a new Tree for each case; others run one Tree repeatedly
 * and so also depend on Execute resetting flags between runs.
 */
#include "platform/cli/execute.h"

#include <gtest/gtest.h>

#include "platform/cli/completion_scripts.h"
#include "platform/cli/help.h"
#include "platform/cli/suggest.h"

namespace orvex::platform::cli {
namespace {

// A tree shaped like the program's: a root with global flags and a pre-run hook, a runnable
// "version", a "get" group with one query that has an argument check, and a hidden command.
struct Tree {
  // The functions stored in the tree capture `this`, so a Tree must stay where it was built; the
  // tests keep it as a local and pass it by reference.
  std::unique_ptr<Command> root = std::make_unique<Command>();
  std::vector<std::string> trace;  // steps that ran, in order
  std::string out, err;

  Tree() {
    root->Use = "orvex";
    root->Long = "Root long text.\n";
    root->Version = "v1.2.3";
    // A count flag takes a value only after "=": "-vv" and "--verbose=2" both give 2, while in "-v
    // 3" the 3 is a positional argument.
    root->PersistentFlags().Count("verbose", "v", "increase verbosity");
    root->PersistentFlags().String("output", "o", "pretty", "output format (json|pretty)");
    // The hook gets the command being run, not the root that owns it, so the trace shows
    // "hook:package". It records itself before it can fail; "-o fail" therefore leaves the hook as
    // the last step in the trace.
    root->PersistentPreRun = [this](Command& c, const std::vector<std::string>&) -> Status {
      trace.push_back("hook:" + c.CalledAs());
      if (*c.Root().PersistentFlags().GetString("output") == "fail") {
        return Error("hook failed");
      }
      return std::nullopt;
    };
    auto version = std::make_unique<Command>();
    version->Use = "version";
    version->Short = "Print version information";
    version->Run = Recorder("version");
    root->AddCommand(std::move(version));

    // This command has no Run, so Execute answers it with help and neither the hook nor an
    // argument check takes place.
    auto get = std::make_unique<Command>();
    get->Use = "get";
    get->Short = "get things";
    auto package = std::make_unique<Command>();
    package->Use = "package [package|file:path]";
    package->Short = "get data for packages";
    package->Flags().String("limit", "", "", "max results");
    package->Args = [this](Command&, const std::vector<std::string>& args) -> Status {
      // Recorded before the check, so a refused call still leaves "args" in the trace.
      trace.push_back("args");
      if (args.size() != 1) return Error("want one argument");
      return std::nullopt;
    };
    package->Run = Recorder("package");
    get->AddCommand(std::move(package));
    root->AddCommand(std::move(get));

    auto secret = std::make_unique<Command>();
    secret->Use = "secret";
    secret->Hidden = true;
    secret->Run = Recorder("secret");
    root->AddCommand(std::move(secret));
  }

  // Makes an action that records its call, such as "package(x) limit=5 v=2". The limit part
  // appears only for a command that has that flag. The name is captured by value because the
  // action outlives this call.
  Command::Func Recorder(std::string name) {
    return [this, name](Command& c, const std::vector<std::string>& args) -> Status {
      std::string line = name + "(";
      for (size_t i = 0; i < args.size(); ++i) line += (i ? "," : "") + args[i];
      line += ")";
      if (Flag* f = c.Flags().Lookup("limit")) line += " limit=" + f->text;
      line += " v=" + std::to_string(*c.Root().PersistentFlags().GetCount("verbose"));
      trace.push_back(line);
      return std::nullopt;
    };
  }

  int Run(const std::vector<std::string>& args) {
    trace.clear();
    out.clear();
    err.clear();
    return Execute(
        *root, args, [this](std::string_view t) { out += t; },
        [this](std::string_view t) { err += t; });
  }
};

// Going through Execute matters: it adds the default commands and flags, which HelpText on a
// freshly built tree would lack.
std::string RootHelp(Tree& t) {
  t.Run({"--help"});
  return t.out;
}

TEST(ExecuteTest, RunsTheStepsInOrder) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> trace;
    int status;
  };
  // The order is argument check, hook, action, and a failure stops the rest. In "get package x -v
  // 3" the check sees two arguments and returns an error, so the trace ends at "args". Once
  // "package" is found, a later "version" is plain data. Extra words after "get" do not matter,
  // since a command without an action prints help and succeeds; "Package" ends there too because
  // command names are matched by case.
  const Case cases[] = {
      {{"get", "package", "x"}, {"args", "hook:package", "package(x) limit= v=0"}, 0},
      {{"-vv", "get", "-o", "json", "package", "x", "--limit", "5"},
       {"args", "hook:package", "package(x) limit=5 v=2"},
       0},
      {{"get", "package", "x", "--verbose=2"},
       {"args", "hook:package", "package(x) limit= v=2"},
       0},
      {{"get", "package", "x", "-v", "3"}, {"args"}, 1},  // too many arguments, no hook
      {{"get", "package"}, {"args"}, 1},
      {{"get", "package", "x", "-o", "fail"}, {"args", "hook:package"}, 1},
      {{"get", "package", "--", "-x"}, {"args", "hook:package", "package(-x) limit= v=0"}, 0},
      {{"version", "extra", "words"}, {"hook:version", "version(extra,words) v=0"}, 0},
      {{"secret"}, {"hook:secret", "secret() v=0"}, 0},
      {{"get", "package", "version"}, {"args", "hook:package", "package(version) limit= v=0"}, 0},
      {{"help"}, {"hook:help"}, 0},
      {{"get"}, {}, 0},
      {{"get", "nosuch", "a", "b"}, {}, 0},
      {{"get", "Package"}, {}, 0},
      {{"get", "package", "x", "--help"}, {}, 0},
  };
  for (const auto& c : cases) {
    Tree t;
    EXPECT_EQ(t.Run(c.args), c.status) << ::testing::PrintToString(c.args) << t.err;
    EXPECT_EQ(t.trace, c.trace) << ::testing::PrintToString(c.args);
  }
}

TEST(ExecuteTest, VersionFlagBelongsToTheRootAlone) {
  Tree t;
  // Here the command found is "version", which does not accept the root's own flag, so parsing
  // fails before anything runs.
  EXPECT_EQ(t.Run({"--version", "version"}), 1);
  EXPECT_EQ(t.err, "Error: unknown flag: --version\n");
  EXPECT_EQ(t.Run({"--version"}), 0);
  EXPECT_EQ(t.out, "orvex version v1.2.3\n");
  EXPECT_EQ(t.Run({"-v", "--version", "--output", "x"}), 0);
  EXPECT_EQ(t.out, "orvex version v1.2.3\n");
}

TEST(ExecuteTest, HelpWinsOverVersionAndCommandsWithoutActionShowHelp) {
  Tree t;
  const std::string rootHelp = RootHelp(t);
  // Empty words, a lone "-" and words after "--" do not count as an unknown command at the root,
  // unlike the bare "xyz" in the error cases below. "--version --help" gives help because Run
  // looks at the help switch first.
  for (std::vector<std::string> args :
       std::vector<std::vector<std::string>>{{},
                                             {"-v"},
                                             {"-h"},
                                             {"--version", "--help"},
                                             {""},
                                             {"", ""},
                                             {"-"},
                                             {"--", "xyz"},
                                             {"help"},
                                             {"help", ""}}) {
    EXPECT_EQ(t.Run(args), 0) << ::testing::PrintToString(args);
    EXPECT_EQ(t.out, rootHelp) << ::testing::PrintToString(args);
    EXPECT_EQ(t.err, "") << ::testing::PrintToString(args);
  }
  EXPECT_EQ(t.Run({"get"}), 0);
  const std::string getHelp = t.out;
  EXPECT_EQ(getHelp, HelpText(*t.root->FindCommand("get")));
  // Help for a path stops at the deepest command it can find, so the unknown word after "get" is
  // dropped.
  for (std::vector<std::string> args :
       std::vector<std::vector<std::string>>{{"get", "-h"},
                                             {"help", "get"},
                                             {"help", "get", "nosuch"},
                                             {"get", "nosuch", "a", "b"}}) {
    EXPECT_EQ(t.Run(args), 0);
    EXPECT_EQ(t.out, getHelp) << ::testing::PrintToString(args);
  }
}

TEST(ExecuteTest, ReportsErrorsOnceWithoutUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Which error wins depends on order. In "-o json xyz --bogus", json is the value of -o and xyz
  // comes before the unknown flag, so xyz is reported; in "--bogus get package x" the flag is. The
  // suggestion list ends with its own newline, and Execute adds another, which gives the blank
  // line before "Run". Quotes, newlines and invalid bytes in a word are escaped in the message.
  const Case cases[] = {
      {{"--bogus"}, "Error: unknown flag: --bogus\n"},
      {{"get", "--bogus"}, "Error: unknown flag: --bogus\n"},
      {{"--bogus", "get", "package", "x"}, "Error: unknown flag: --bogus\n"},
      {{"-x", "version"}, "Error: unknown shorthand flag: 'x' in -x\n"},
      {{"version", "-o"}, "Error: flag needs an argument: 'o' in -o\n"},
      {{"get", "package"}, "Error: want one argument\n"},
      {{"get", "package", "--limit"}, "Error: flag needs an argument: --limit\n"},
      {{"--limit", "5"}, "Error: unknown flag: --limit\n"},  // a query's own flag is not global
      {{"get", "package", "x", "-o", "fail"}, "Error: hook failed\n"},
      {{"--verbose=x"},
       "Error: invalid argument \"x\" for \"-v, --verbose\" flag: \"x\" is not a whole "
       "number\n"},
      {{"xyz"}, "Error: unknown command \"xyz\" for \"orvex\"\nRun 'orvex --help' for usage.\n"},
      {{"-o", "json", "xyz", "--bogus"},
       "Error: unknown command \"xyz\" for \"orvex\"\nRun 'orvex --help' for usage.\n"},
      {{"ge"},
       "Error: unknown command \"ge\" for \"orvex\"\n\nDid you mean this?\n\tget\n\n"
       "Run 'orvex --help' for usage.\n"},
      {{"a\"b\n\xff"},
       "Error: unknown command \"a\\\"b\\n\\xff\" for \"orvex\"\nRun 'orvex --help' for usage.\n"},
      {{"completion", "bash", "-o", "fail"}, "Error: hook failed\n"},
      // A failing hook leaves the completion scripts' request without candidates.
      {{"__complete", "-o", "fail", "--", "get", ""}, "Error: hook failed\n"},
  };
  for (const auto& c : cases) {
    Tree t;
    EXPECT_EQ(t.Run(c.args), 1) << ::testing::PrintToString(c.args);
    EXPECT_EQ(t.err, c.err) << ::testing::PrintToString(c.args);
    EXPECT_EQ(t.out, "") << ::testing::PrintToString(c.args);
  }
}

TEST(ExecuteTest, CompletionCommandsRunTheHookFirst) {
  Tree t;
  EXPECT_EQ(t.Run({"completion", "zsh", "--no-descriptions"}), 0);
  // The hook sees the subcommand's name, "zsh", and not "completion".
  EXPECT_EQ(t.trace, std::vector<std::string>{"hook:zsh"});
  EXPECT_EQ(t.out, CompletionScript("zsh", "orvex", false));
  EXPECT_EQ(t.Run({"completion"}), 0);
  // The subcommands are listed alphabetically, whereas kCompletionShells has zsh second.
  EXPECT_EQ(t.out,
            "Generate the autocompletion script for the specified shell\n\n"
            "Usage:\n"
            "  orvex completion [command]\n\n"
            "Available Commands:\n"
            "  bash        Generate the autocompletion script for bash\n"
            "  fish        Generate the autocompletion script for fish\n"
            "  powershell  Generate the autocompletion script for powershell\n"
            "  zsh         Generate the autocompletion script for zsh\n\n"
            "Flags:\n"
            "  -h, --help   help for completion\n\n"
            "Global Flags:\n"
            "  -o, --output string   output format (json|pretty) (default \"pretty\")\n"
            "  -v, --verbose count   increase verbosity\n\n"
            "Use \"orvex completion [command] --help\" for more information about a command.\n");
  EXPECT_EQ(t.Run({"completion", "fish", "-h"}), 0);
  EXPECT_EQ(t.out, CompletionHelp("fish", "orvex") +
                       "\n"
                       "Usage:\n"
                       "  orvex completion fish [flags]\n\n"
                       "Flags:\n"
                       "  -h, --help              help for fish\n"
                       "      --no-descriptions   disable completion descriptions\n\n"
                       "Global Flags:\n"
                       "  -o, --output string   output format (json|pretty) (default \"pretty\")\n"
                       "  -v, --verbose count   increase verbosity\n");
}

TEST(ExecuteTest, HelpCommandTopics) {
  Tree t;
  EXPECT_EQ(t.Run({"help", "nosuch"}), 0);
  EXPECT_EQ(t.out, "");
  Command& root = *t.root;
  // UsageText is called after the run, when the tree already holds the default commands that the
  // printed usage lists. An unknown topic goes to err, yet the status is 0.
  EXPECT_EQ(t.err, "Unknown help topic [`nosuch`]\n" + UsageText(root));
  // Topics are quoted with backquotes, except that a word containing a backquote gets double
  // quotes.
  EXPECT_EQ(t.Run({"help", "--", "a`b", "c d"}), 0);
  EXPECT_EQ(t.err, "Unknown help topic [\"a`b\" `c d`]\n" + UsageText(root));
  EXPECT_EQ(t.Run({"help", "version"}), 0);
  EXPECT_EQ(t.out,
            "Print version information\n\n"
            "Usage:\n"
            "  orvex version [flags]\n\n"
            "Flags:\n"
            "  -h, --help   help for version\n\n"
            "Global Flags:\n"
            "  -o, --output string   output format (json|pretty) (default \"pretty\")\n"
            "  -v, --verbose count   increase verbosity\n");
  EXPECT_EQ(t.Run({"help", "help"}), 0);
  EXPECT_EQ(t.out,
            "Help provides help for any command in the application.\n"
            "Simply type orvex help [path to command] for full details.\n\n"
            "Usage:\n"
            "  orvex help [command] [flags]\n\n"
            "Flags:\n"
            "  -h, --help   help for help\n\n"
            "Global Flags:\n"
            "  -o, --output string   output format (json|pretty) (default \"pretty\")\n"
            "  -v, --verbose count   increase verbosity\n");
}

TEST(ExecuteTest, HelpListsAvailableCommandsAndExamples) {
  Tree t;
  // The reference stays good across the runs below because Execute adds to the tree and does not
  // rebuild it. The trailing blanks and newlines of Long must shrink to one blank line before
  // "Usage:".
  Command& package = *t.root->FindCommand("get")->FindCommand("package");
  package.Example = "  orvex get package npm:left-pad";
  package.Long = "Long text with trailing space.  \n\n";
  EXPECT_EQ(t.Run({"get", "package", "-h"}), 0);
  EXPECT_EQ(t.out,
            "Long text with trailing space.\n\n"
            "Usage:\n"
            "  orvex get package [package|file:path] [flags]\n\n"
            "Examples:\n"
            "  orvex get package npm:left-pad\n\n"
            "Flags:\n"
            "  -h, --help           help for package\n"
            "      --limit string   max results\n\n"
            "Global Flags:\n"
            "  -o, --output string   output format (json|pretty) (default \"pretty\")\n"
            "  -v, --verbose count   increase verbosity\n");
  EXPECT_EQ(t.Run({}), 0);
  EXPECT_EQ(t.out.find("secret"), std::string::npos);  // hidden commands are not listed
  EXPECT_NE(t.out.find("\n  help        Help about any command\n"), std::string::npos);
}

TEST(ExecuteTest, SurvivesHostileCommandLines) {
  Tree t;
  // This is 1,048,576 characters, the size from which Execute writes a status message in pieces.
  // The unknown-command message below takes a separate path, and rfind from position 0 checks only
  // how it starts.
  const std::string huge(1 << 20, 'x');
  EXPECT_EQ(t.Run({huge}), 1);
  EXPECT_EQ(t.err.rfind("Error: unknown command \"" + huge + "\" for \"orvex\"\n", 0), 0u);
  EXPECT_EQ(t.Run({"get", "package", huge}), 0);
  EXPECT_EQ(t.Run({"--" + huge}), 1);
  // The byte \xc3 opens a two-byte UTF-8 character, but "(" cannot continue it, so the byte is
  // escaped and "(" stands as it is. The word comes before the bad flag, so the command error
  // wins.
  EXPECT_EQ(t.Run({"\xc3\x28", "-\xff"}), 1);
  EXPECT_EQ(t.err,
            "Error: unknown command \"\\xc3(\" for \"orvex\"\nRun 'orvex --help' for usage.\n");
  EXPECT_EQ(t.Run({"-\xff"}), 1);
  // The flag letter is byte 0xff shown as the character U+00FF, which is \xc3\xbf in UTF-8; the
  // word after "in" keeps its raw byte.
  EXPECT_EQ(t.err, "Error: unknown shorthand flag: '\xc3\xbf' in -\xff\n");
}

TEST(SuggestTest, NearNamesAndPrefixesInRegistrationOrder) {
  Tree t;
  t.Run({"-h"});  // adds help and completion
  struct Case {
    std::string word;
    std::vector<std::string> want;
  };
  // A name is suggested when the word is its prefix or lies within two edits, ignoring case. "ver"
  // is a prefix of "version" and two replacements from "get", so both come back; "xyz" needs three
  // for "get" and finds nothing. A swap costs two edits, which still admits "versoin" and "gte".
  const Case cases[] = {
      {"ge", {"get"}},
      {"versoin", {"version"}},
      {"ver", {"version", "get"}},
      {"VERSION", {"version"}},
      {"Get", {"get"}},
      {"c", {"completion"}},
      {"xyz", {}},
      {"hlp", {}},    // help is never suggested
      {"secre", {}},  // nor hidden commands
      {"gte", {"get"}},
      {"gétt", {"get"}},  // two character edits, though three bytes differ
      {"VERSİON", {"version"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SuggestionsFor(*t.root, c.word), c.want) << c.word;
  // Three edits: k to s, e to i, and a g added. Against an empty string the distance is the other
  // string's length.
  EXPECT_EQ(EditDistance(U"kitten", U"sitting"), 3u);
  EXPECT_EQ(EditDistance(U"", U"abc"), 3u);
  EXPECT_EQ(EditDistance(U"gétt", U"get"), 2u);  // characters, not bytes
}

}  // namespace
}  // namespace orvex::platform::cli
