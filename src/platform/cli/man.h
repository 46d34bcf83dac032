#pragma once

#include <string>

#include "platform/cli/command.h"

namespace orvex::platform::cli {

// What a manual page says about where it comes from.
struct ManHeader {
  std::string date;    // "2026-01-15"
  std::string source;  // "orvex v0.2.1"
  std::string manual = "User Commands";
};

// The file name of a command's manual page in section 1: its command path joined by hyphens,
// "orvex-get-package.1".
std::string ManPageName(const Command& cmd);

// A command's manual page in roff: NAME from the command path and Short text, SYNOPSIS from
// the usage line, DESCRIPTION from the Long text, OPTIONS and inherited options from the flags
// (as help lists them), EXAMPLES, and SEE ALSO with the parent and the listed subcommands.
std::string ManPage(const Command& cmd, const ManHeader& header);

// The commands that get a page: every command of the tree that is not hidden.
std::vector<const Command*> ManPageCommands(const Command& root);

}  // namespace orvex::platform::cli
