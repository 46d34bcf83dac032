#include "platform/cli/execute.h"

#include <exception>
#include <new>

#include "platform/cli/builtin.h"
#include "platform/cli/flag_parser.h"
#include "platform/cli/help.h"
#include "platform/cli/suggest.h"
#include "platform/cli/walk.h"
#include "platform/format/quote.h"

namespace orvex::platform::cli {
namespace {

// An error message at least this long is written as it stands rather than copied into a line.
constexpr size_t kWrittenAsItStands = size_t{1} << 20;

void ResetTree(Command& cmd) {
  for (Flag* f : cmd.Flags().All()) f->Reset();
  for (Flag* f : cmd.PersistentFlags().All()) f->Reset();
  cmd.SetCalledAs("");
  cmd.SetContext({});
  for (const auto& c : cmd.Commands()) ResetTree(*c);
}

std::string UnknownCommandMessage(const Command& root, const std::string& word) {
  std::string msg =
      "unknown command " + format::Quote(word) + " for " + format::Quote(root.CommandPath());
  auto suggestions = SuggestionsFor(root, word);
  if (!suggestions.empty()) {
    msg += "\n\nDid you mean this?\n";
    for (const auto& s : suggestions) msg += "\t" + s + "\n";
  }
  return msg;
}

bool SwitchOn(const Command& cmd, const char* name) {
  const Flag* f = cmd.Flags().Lookup(name);
  return f != nullptr && f->kind == FlagKind::kBool && f->on;
}

// Steps after the command is found; an error travels back to be reported once.
Status Run(Command& cmd, const std::vector<std::string>& rest) {
  auto positional = ParseFlags(FlagView(cmd.AcceptedFlags()), rest);
  if (!positional) return positional.error();
  if (SwitchOn(cmd, "help")) {
    cmd.Print(HelpText(cmd));
    return std::nullopt;
  }
  if (cmd.Parent() == nullptr && !cmd.Version.empty() && SwitchOn(cmd, "version")) {
    cmd.Print(cmd.Name() + " version " + cmd.Version + "\n");
    return std::nullopt;
  }
  if (!cmd.Runnable()) {
    cmd.Print(HelpText(cmd));
    return std::nullopt;
  }
  if (cmd.Args) {
    if (Status s = cmd.Args(cmd, *positional)) return s;
  }
  for (Command* c = &cmd; c != nullptr; c = c->Parent()) {
    if (c->PersistentPreRun) {
      if (Status s = c->PersistentPreRun(cmd, *positional)) return s;
      break;
    }
  }
  return cmd.Run(cmd, *positional);
}

}  // namespace

int Execute(Command& root, const std::vector<std::string>& args, Writer out, Writer err) {
  root.SetOutput(std::move(out), std::move(err));
  AddDefaultCommands(root);
  AddDefaultFlags(root);
  ResetTree(root);

  Found found = FindCommand(root, args);
  // A stray word after an unknown flag may be that flag's value: the flag error comes first.
  if (found.hasStray && found.command == &root && !found.unknownFlagBefore) {
    root.PrintErr("Error: " + UnknownCommandMessage(root, found.stray) + "\n" + "Run '" +
                  root.CommandPath() + " --help' for usage.\n");
    return 1;
  }
  found.command->SetCalledAs(found.calledAs);
  Status status;
  try {
    status = Run(*found.command, found.rest);
  } catch (const std::bad_alloc&) {
    // What ran out is named where it is known; this is the last resort.
    status = Error("out of memory");
  } catch (const std::exception& e) {
    // Nothing below is meant to throw; a stray exception still ends the run as an error.
    status = Error(e.what());
  }
  if (status) {
    constexpr std::string_view kLead = "Error: ";
    if (status->message().size() >= kWrittenAsItStands) {
      // A message that quotes a whole answer is written where it lies, between the lead and the
      // line's end, without a copy beside it.
      root.PrintErr(kLead);
      root.PrintErr(status->message());
      root.PrintErr("\n");
      return 1;
    }
    // The line is the message's one copy, and the message goes before the line is written.
    std::string line;
    line.reserve(kLead.size() + status->message().size() + 1);
    line.append(kLead).append(status->message()).push_back('\n');
    status.reset();
    root.PrintErr(line);
    return 1;
  }
  return 0;
}

}  // namespace orvex::platform::cli
