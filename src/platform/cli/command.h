#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/flag.h"
#include "platform/errors/error.h"

namespace orvex::platform::cli {

// Where a command's output goes; each call carries a finished piece of text.
using Writer = std::function<void(std::string_view text)>;

// One command of a command tree. Commands own their subcommands.
class Command {
 public:
  using Func = std::function<orvex::Status(Command&, const std::vector<std::string>& args)>;

  Command() = default;
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  std::string Use;      // first word: the name; the rest shows in the usage line
  std::string Short;    // one line for command lists
  std::string Long;     // the help text's opening
  std::string Example;  // shown unchanged under "Examples:"
  std::string Version;  // non-empty on the root gives it --version
  bool Hidden = false;  // left out of command lists and suggestions

  Func Run;               // the action; commands without one print their help
  Func Args;              // the argument check, run before the pre-run hook
  Func PersistentPreRun;  // runs before the action of this command and every command below

  // Adds a subcommand and returns it.
  Command& AddCommand(std::unique_ptr<Command> child);
  // Subcommands in order of registration.
  const std::vector<std::unique_ptr<Command>>& Commands() const { return commands_; }
  // Subcommands sorted by name.
  std::vector<Command*> SortedCommands() const;
  // The subcommand with exactly this name, or nullptr.
  Command* FindCommand(std::string_view name) const;

  std::string Name() const;
  Command* Parent() const { return parent_; }
  Command& Root();
  const Command& Root() const;
  // Names from the root down to this command, separated by spaces ("orvex get package").
  std::string CommandPath() const;
  // The command path with the rest of the Use text, and " [flags]" when the command has a
  // visible flag and the Use text does not mention "[flags]" itself.
  std::string UseLine() const;

  bool Runnable() const { return static_cast<bool>(Run); }
  // Listed in help: not hidden, and runnable or with available subcommands of its own.
  bool IsAvailable() const;
  bool HasAvailableSubCommands() const;

  // Flags of this command alone, not inherited by subcommands.
  FlagSet& Flags() { return flags_; }
  const FlagSet& Flags() const { return flags_; }
  // Flags of this command that every command below it accepts too.
  FlagSet& PersistentFlags() { return persistentFlags_; }
  const FlagSet& PersistentFlags() const { return persistentFlags_; }

  // A flag this command accepts: its own, then those inherited from its ancestors.
  Flag* LookupFlag(std::string_view name) const;
  // Every flag this command accepts, own flags first.
  std::vector<Flag*> AcceptedFlags() const;
  // Own flags (local and persistent) and inherited flags not shadowed by an own one.
  std::vector<const Flag*> LocalFlags() const;
  std::vector<const Flag*> InheritedFlags() const;
  bool HasAvailableFlags() const;

  // The word under which the command was selected on the command line.
  const std::string& CalledAs() const { return calledAs_; }
  void SetCalledAs(std::string name) { calledAs_ = std::move(name); }

  // The run's context, set by the pre-run hook and read back by the action.
  void SetContext(std::any context) { context_ = std::move(context); }
  const std::any& Context() const { return context_; }

  // Output writers of the tree, held by the root.
  void SetOutput(Writer out, Writer err);
  void Print(std::string_view text) const;
  void PrintErr(std::string_view text) const;

 private:
  Command* parent_ = nullptr;
  std::vector<std::unique_ptr<Command>> commands_;
  FlagSet flags_;
  FlagSet persistentFlags_;
  std::string calledAs_;
  std::any context_;
  Writer out_;
  Writer err_;
};

}  // namespace orvex::platform::cli
