#pragma once

#include <string>
#include <vector>

#include "platform/cli/command.h"

namespace orvex::platform::cli {

// Runs one command line (without the program's own path) with the command tree under root and
// returns the exit status: 0 on success and after help, 1 after an error, which has been
// reported as "Error: <text>" on err. In order: find the command, parse its flags, answer
// --help, the root's --version and commands without an action with help; then the argument
// check, the nearest pre-run hook and the action.
int Execute(Command& root, const std::vector<std::string>& args, Writer out, Writer err);

}  // namespace orvex::platform::cli
