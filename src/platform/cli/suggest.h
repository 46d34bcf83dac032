#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/command.h"

namespace orvex::platform::cli {

// The edit distance between two texts (insertions, deletions, substitutions of bytes).
size_t EditDistance(std::string_view a, std::string_view b);

// Names of the available subcommands of cmd, except help, in order of registration, whose
// lower-case name is at most two edits from the lower-case word or begins with it.
std::vector<std::string> SuggestionsFor(const Command& cmd, std::string_view word);

}  // namespace orvex::platform::cli
