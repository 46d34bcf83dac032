/*
 * Builds the usage and help texts of a command. UsageText appends sections in a fixed order, each
 * bringing its own leading blank line, so a section left out leaves no gap; HelpText puts the
 * description in front of it.
 */
#include "platform/cli/help.h"

#include <algorithm>

namespace orvex::platform::cli {
namespace {

// Lower bound for the name column, so short names still leave an even gap.
constexpr size_t kMinNamePadding = 11;

// Removes the line break that FlagUsages puts after its last flag, which would otherwise add to
// the blank line opening the next section.
std::string TrimTrailingSpace(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' ||
                        s.back() == '\r' || s.back() == '\v' || s.back() == '\f')) {
    s.pop_back();
  }
  return s;
}

bool AnyVisible(const std::vector<const Flag*>& flags) {
  return std::any_of(flags.begin(), flags.end(), [](const Flag* f) { return !f->hidden; });
}

}  // namespace

std::string UsageText(const Command& cmd) {
  const bool subcommands = cmd.HasAvailableSubCommands();
  std::string out = "Usage:";
  if (cmd.Runnable()) out += "\n  " + cmd.UseLine();
  if (subcommands) out += "\n  " + cmd.CommandPath() + " [command]";
  if (!cmd.Example.empty()) out += "\n\nExamples:\n" + cmd.Example;
  if (subcommands) {
    size_t width = kMinNamePadding;
    // Measures every subcommand, listed or not, so an unlisted long name widens the column too.
    for (const auto& c : cmd.Commands()) width = std::max(width, c->Name().size());
    out += "\n\nAvailable Commands:";
    for (const Command* c : cmd.SortedCommands()) {
      // "help" is listed even when it does not count as available.
      if (!c->IsAvailable() && c->Name() != "help") continue;
      std::string name = c->Name();
      name.resize(width, ' ');
      out += "\n  " + name + " " + c->Short;
    }
  }
  auto local = cmd.LocalFlags();
  // Checked before the heading is written, because FlagUsages drops hidden flags and could leave
  // the heading with nothing under it.
  if (AnyVisible(local)) out += "\n\nFlags:\n" + TrimTrailingSpace(FlagUsages(local));
  auto inherited = cmd.InheritedFlags();
  if (AnyVisible(inherited)) {
    out += "\n\nGlobal Flags:\n" + TrimTrailingSpace(FlagUsages(inherited));
  }
  if (subcommands) {
    out += "\n\nUse \"" + cmd.CommandPath() +
           " [command] --help\" for more information about a command.";
  }
  out += "\n";
  return out;
}

std::string HelpText(const Command& cmd) {
  std::string out;
  std::string opening = TrimTrailingSpace(cmd.Long.empty() ? cmd.Short : cmd.Long);
  if (!opening.empty()) out = opening + "\n\n";
  // Looks at all subcommands, not just the available ones, so a command that has only hidden ones
  // still gets its usage text.
  if (cmd.Runnable() || !cmd.Commands().empty()) out += UsageText(cmd);
  return out;
}

}  // namespace orvex::platform::cli
