#pragma once

#include <cstddef>
#include <string_view>

#include "platform/errors/error.h"

namespace orvex::pkg::deps {

// The longest line a list file may hold; a package text longer than that cannot be asked for.
inline constexpr size_t kMaxPackageLineBytes = 65535;

// Whether a package text ("npm:left-pad") is one package on one line of a list file, read back
// as itself and nothing else: a system and a name that is not empty, valid UTF-8, without line
// breaks or other control characters and without white space at either end, at most
// kMaxPackageLineBytes long. The error names the text, quoted, and what is wrong with it.
Status CheckPackageLine(std::string_view package);

}  // namespace orvex::pkg::deps
