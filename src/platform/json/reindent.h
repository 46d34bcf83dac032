#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/errors/error.h"

namespace orvex::platform::json {

// The JSON text laid out one member or element per line, each level indented by `indent`,
// with ": " after keys; "{}" and "[]" stay on one line. Works on tokens: keys keep their
// order and numbers and strings keep their exact text. Fails on text that is not one JSON value.
Result<std::string> Reindent(std::string_view text, std::string_view indent);

// Where a text that is not one JSON value first goes wrong, by the same token scan: the byte
// offset and what is wrong there ("colon expected"). Nothing when the scan finds no fault (the
// full parser is stricter about numbers and escapes).
struct Fault {
  size_t offset = 0;
  std::string what;
};
std::optional<Fault> FindFault(std::string_view text);

}  // namespace orvex::platform::json
