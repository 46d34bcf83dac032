/*
 * Builds the commands and switches a command tree gets without declaring them. Each is added only
 * where that name is not taken yet, so a program can supply its own and a repeated call changes
 * nothing. AddDefaultFlags walks the tree as it stands, so it has to come after AddDefaultCommands
 * for the added commands to get --help. The actions find the root when they run, through the
 * command they are given.
 */
#include "platform/cli/builtin.h"

#include "platform/cli/complete.h"
#include "platform/cli/completion_scripts.h"
#include "platform/cli/flag_parser.h"
#include "platform/cli/help.h"
#include "platform/cli/walk.h"
#include "platform/format/quote.h"

namespace orvex::platform::cli {
namespace {

std::unique_ptr<Command> NewHelpCommand(const std::string& rootName) {
  auto help = std::make_unique<Command>();
  help->Use = "help [command]";
  help->Short = "Help about any command";
  help->Long = "Help provides help for any command in the application.\nSimply type " + rootName +
               " help [path to command] for full details.";
  help->Run = [](Command& self, const std::vector<std::string>& args) -> Status {
    Command& root = self.Root();
    Found found = FindCommand(root, args);
    // A stray word is an unknown topic only at the root; below it, the help of the command that
    // was found is printed. Neither case returns an error.
    if (found.hasStray && found.command == &root) {
      std::string topics;
      for (const auto& a : args) {
        if (!topics.empty()) topics += " ";
        topics += format::QuoteBackquoteOrDouble(a);
      }
      self.PrintErr("Unknown help topic [" + topics + "]\n" + UsageText(root));
      return std::nullopt;
    }
    self.Print(HelpText(*found.command));
    return std::nullopt;
  };
  return help;
}

std::unique_ptr<Command> NewCompletionCommand(const std::string& rootName) {
  auto completion = std::make_unique<Command>();
  completion->Use = "completion";
  completion->Short = "Generate the autocompletion script for the specified shell";
  for (std::string_view shell : kCompletionShells) {
    auto sub = std::make_unique<Command>();
    sub->Use = std::string(shell);
    sub->Short = "Generate the autocompletion script for " + std::string(shell);
    sub->Long = CompletionHelp(shell, rootName);
    sub->Flags().Bool("no-descriptions", "", "disable completion descriptions");
    // The capture copies the view, not the characters, so the shell names must outlive the
    // command.
    sub->Run = [shell](Command& self, const std::vector<std::string>&) -> Status {
      auto plain = self.Flags().GetBool("no-descriptions");
      self.Print(CompletionScript(shell, self.Root().Name(), !(plain.ok() && *plain)));
      return std::nullopt;
    };
    completion->AddCommand(std::move(sub));
  }
  return completion;
}

void AddHelpFlags(Command& cmd) {
  if (cmd.Flags().Lookup("help") == nullptr) {
    // A command that already accepts -h for another flag, its own or inherited, gets --help
    // without a short form.
    cmd.Flags().Bool("help", FlagView(cmd.AcceptedFlags()).LookupShort('h') == nullptr ? "h" : "",
                     "help for " + cmd.Name());
  }
  for (const auto& c : cmd.Commands()) AddHelpFlags(*c);
}

}  // namespace

void AddDefaultCommands(Command& root) {
  if (root.FindCommand("help") == nullptr) root.AddCommand(NewHelpCommand(root.Name()));
  if (root.FindCommand("completion") == nullptr) {
    root.AddCommand(NewCompletionCommand(root.Name()));
  }
  if (root.FindCommand(kCompleteCommandName) == nullptr) root.AddCommand(NewCompleteCommand());
}

void AddDefaultFlags(Command& root) {
  AddHelpFlags(root);
  if (!root.Version.empty() && root.Flags().Lookup("version") == nullptr) {
    // A local flag, so subcommands do not inherit --version.
    root.Flags().Bool("version", "", "version for " + root.Name());
  }
}

}  // namespace orvex::platform::cli
