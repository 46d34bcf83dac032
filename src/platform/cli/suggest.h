#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/command.h"

namespace orvex::platform::cli {

// The edit distance between two texts (insertions, deletions, substitutions of characters).
size_t EditDistance(std::u32string_view a, std::u32string_view b);

// Names of the available subcommands of cmd, except help, in order of registration, whose
// name in lower case is at most two character edits from the word in lower case, or begins
// with it.
std::vector<std::string> SuggestionsFor(const Command& cmd, std::string_view word);

}  // namespace orvex::platform::cli
