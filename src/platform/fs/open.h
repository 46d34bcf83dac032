#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace orvex::platform::fs {

// Paths are UTF-8 throughout the program; Windows names files in UTF-16, so there they are
// converted at the call that opens or looks at the file.

// Opens the file at `path` (UTF-8) to read its bytes as they are, with no conversion of line
// ends or end-of-file bytes, and without handing it to programs started later. Returns the
// descriptor for read and close, or -1 with errno set.
int OpenToRead(const std::string& path);

// The same as a stream for fread and fclose; nullptr with errno set.
std::FILE* OpenStreamToRead(const std::string& path);

// A path written in UTF-8 as the file system's path type. A byte that is not valid UTF-8 names
// no file on Windows (it reads as U+FFFD there).
std::filesystem::path PathFromUtf8(std::string_view path);

// A path in UTF-8; on Windows, a surrogate that is not half of a pair reads as U+FFFD.
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace orvex::platform::fs
