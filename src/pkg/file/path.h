#pragma once

#include <string>
#include <string_view>

namespace orvex::pkg::file {

// The shortest path naming the same file as `path` by lexical processing alone: repeated
// slashes become one, "." elements are dropped, ".." elements remove the element before them
// (and are dropped right after the root), a trailing slash goes, and an empty result is ".".
// Nothing is looked up on disk, so symbolic links are not followed.
std::string CleanPath(std::string_view path);

}  // namespace orvex::pkg::file
