#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/command.h"

namespace orvex::platform::cli {

// The name of the hidden command through which completion scripts ask for candidates:
//
//   <program> __complete -- WORD... CURRENT
//
// WORDs are the words after the program's name up to the one being completed, CURRENT is the
// part of that word before the cursor (empty after a space). The answer on standard output is
// one candidate per line, "value" or "value<TAB>description", then one line with the directive:
//   ":default"  insert the value as a word;
//   ":nospace"  insert the value without a space after it (the word goes on);
//   ":files"    no candidates: complete a file path for the part of CURRENT after "file:".
// Like every command that reaches the pre-run hook it needs a configuration; when it fails it
// writes its error on standard error only, so a script that drops standard error and checks the
// exit status offers nothing.
inline constexpr std::string_view kCompleteCommandName = "__complete";

struct Candidate {
  std::string value;
  std::string description;  // a single line; may be empty
};

enum class Directive { kDefault, kNoSpace, kFiles };

struct Completion {
  std::vector<Candidate> candidates;
  Directive directive = Directive::kDefault;
};

// Candidates for the last of `words` (the words after the program's name; the last is the word
// being completed) from the command tree under `root`: subcommands with their Short texts, the
// flags the command accepts (long and short forms) with their help texts, the known values of a
// flag, and "file:" list paths for commands whose Use text shows a "file:" argument.
Completion Complete(const Command& root, const std::vector<std::string>& words);

// The hidden command's answer for a completion.
std::string FormatCompletion(const Completion& completion);

// The hidden command itself, for the command-line layer to add to the root.
std::unique_ptr<Command> NewCompleteCommand();

}  // namespace orvex::platform::cli
