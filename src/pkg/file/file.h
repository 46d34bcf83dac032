#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pkg/config/context.h"
#include "platform/errors/error.h"

namespace orvex::pkg::file {

// The longest line a list file may hold, in bytes before its line feed (a carriage return at
// its end included).
inline constexpr size_t kMaxLineBytes = 65535;

// What reading a list file gave: the entries read, in file order, and the failure that ended
// the read, if any. On a failure `lines` holds the entries read before it.
struct LinesResult {
  std::vector<std::string> lines;
  Status error;
};

// Reads the list file at `path` (cleaned lexically first, relative to the current directory)
// into one entry per line, each with white space trimmed at both ends; blank lines give empty
// entries, and a final line end gives no extra entry. A failure to open the file returns no
// entries; a line over kMaxLineBytes or a read failure returns the entries read so far.
// A failure to close the file is logged at error level through the context's logger and does
// not change the result.
LinesResult ReadLineFromFile(const config::Context& ctx, std::string_view path);

}  // namespace orvex::pkg::file
