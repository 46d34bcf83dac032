#pragma once

#include <string>

#include "platform/cli/command.h"

namespace orvex::platform::cli {

// The usage text: the usage lines, examples, subcommands, flags, global flags and the hint
// on getting more help; ends with a line break.
std::string UsageText(const Command& cmd);

// The help text: the Long (or Short) text and an empty line, then the usage text when the
// command has an action or subcommands.
std::string HelpText(const Command& cmd);

}  // namespace orvex::platform::cli
