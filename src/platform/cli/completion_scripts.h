#pragma once

#include <string>
#include <string_view>

namespace orvex::platform::cli {

// The shells the completion command writes scripts for, in the order of its subcommands.
inline constexpr std::string_view kCompletionShells[] = {"bash", "zsh", "fish", "powershell"};

// The completion script for `shell` and the program named `program`. The script asks the
// program for candidates through the hidden completion command; with `descriptions` false it
// shows values only. Empty for an unknown shell.
std::string CompletionScript(std::string_view shell, std::string_view program, bool descriptions);

// The long help of the completion subcommand for `shell`: how to load the script into the
// current shell and how to install it for every new session.
std::string CompletionHelp(std::string_view shell, std::string_view program);

}  // namespace orvex::platform::cli
