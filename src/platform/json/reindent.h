#pragma once

#include <string>
#include <string_view>

#include "platform/errors/error.h"

namespace orvex::platform::json {

// The JSON text laid out one member or element per line, each level indented by `indent`,
// with ": " after keys; "{}" and "[]" stay on one line. Works on tokens: keys keep their
// order and numbers and strings keep their exact text. Fails on text that is not one JSON value.
Result<std::string> Reindent(std::string_view text, std::string_view indent);

}  // namespace orvex::platform::json
