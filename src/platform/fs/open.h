#pragma once

#include <string>

namespace orvex::platform::fs {

// Opens the file at `path` (UTF-8) to read its bytes as they are, with no conversion of line
// ends or end-of-file bytes, and without handing it to programs started later. Returns the
// descriptor for read and close, or -1 with errno set.
int OpenToRead(const std::string& path);

}  // namespace orvex::platform::fs
