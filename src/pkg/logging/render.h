#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pkg/logging/level.h"
#include "platform/term/term.h"

namespace orvex::pkg::logging {

// A named value attached to an entry. A text is shown in double quotes with escapes when it
// holds a space, a control character, a double quote, a backslash or any byte outside
// printable ASCII, else unchanged; raw values (numbers, true/false/null, compact JSON) are
// written as they are. The value is the caller's text, not a copy: an error may quote an answer
// as large as an answer can be.
struct Field {
  std::string name;
  std::string_view value;
  bool raw = false;
};

// What one line shows; empty parts are left out.
struct Entry {
  Level level = Level::Info;
  std::string time;    // already formatted, or empty
  std::string caller;  // "path:line", or empty
  std::string_view message;
  std::vector<Field> fields;
};

// The line for an entry, line feed included, built in one reservation of its exact length:
// [time] LEVEL [caller >] message [error=...] (name=value)...
std::string RenderLine(const Entry& entry, platform::term::ColorChoice colors);

// The message's and the field values' length, by which a line counts as long.
size_t LineSize(const Entry& entry);

// RenderLine(entry, colors) handed to `write` in pieces of about `piece` bytes, for a line too
// long to be built whole beside its values. Stops at the first write that fails, and returns
// whether all succeeded.
bool WriteLine(const Entry& entry, platform::term::ColorChoice colors,
               const std::function<bool(std::string_view)>& write, size_t piece);

// The time in the local zone to the second, with the zone offset ("Z" for UTC).
std::string FormatTime(std::time_t t);

// The source path as a line shows it: relative to the working directory when it lies below it.
std::string CallerPath(std::string_view file, std::string_view workingDir);

}  // namespace orvex::pkg::logging
