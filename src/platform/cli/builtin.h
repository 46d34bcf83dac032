#pragma once

#include "platform/cli/command.h"

namespace orvex::platform::cli {

// Adds the help command, the completion command and the hidden command that completion scripts
// ask for candidates to the root, unless already there.
void AddDefaultCommands(Command& root);

// Gives every command of the tree its --help/-h switch and a root with a version its --version.
void AddDefaultFlags(Command& root);

}  // namespace orvex::platform::cli
