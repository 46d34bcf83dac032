#pragma once

#include <string>
#include <string_view>

namespace orvex::pkg::file {

// The shortest path naming the same file as `path` by lexical processing alone, by this
// system's path rules (CleanPosixPath or CleanWindowsPath). Nothing is looked up on disk, so
// symbolic links are not followed.
std::string CleanPath(std::string_view path);

// By POSIX rules: repeated slashes become one, "." elements are dropped, ".." elements remove
// the element before them (and are dropped right after the root), a trailing slash goes, and
// an empty result is ".".
std::string CleanPosixPath(std::string_view path);

// By Windows rules: the same, with "\" and "/" both separating elements and "\" written; a
// volume name in front ("C:" or "\\host\share") is kept as it is, and a path relative to a
// drive's current directory ("C:list.txt") stays relative to it ("C:" alone becomes "C:.").
std::string CleanWindowsPath(std::string_view path);

}  // namespace orvex::pkg::file
