#pragma once

#include <string>
#include <vector>

#include "platform/cli/command.h"

namespace orvex::platform::cli {

// The outcome of finding the command that a command line names.
struct Found {
  Command* command = nullptr;
  std::string calledAs;           // the word that selected it (the root's name for the root)
  std::vector<std::string> rest;  // the arguments without the words that selected commands
  std::string stray;              // the first word that named no subcommand, if any
  bool hasStray = false;
  bool unknownFlagBefore = false;  // a flag no command on the way knows came before the stray
};

// Descends from start while the next command word (non-empty, not a flag, not a flag's value,
// before a lone "--") is exactly the name of a subcommand. A flag that no command on the way
// knows takes no value here; parsing reports it later.
Found FindCommand(Command& start, const std::vector<std::string>& args);

}  // namespace orvex::platform::cli
