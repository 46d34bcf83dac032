#pragma once

#include <cstdint>
#include <string_view>

#include "platform/errors/error.h"

namespace orvex::platform::text {

// A decimal integer: an optional "+" or "-", then one or more digits, within the signed 64-bit
// range; nothing else, not even surrounding spaces. The error is "invalid syntax" for any other
// text, or "value out of range" for digits only that do not fit.
Result<int64_t> ParseDecimal(std::string_view text);

}  // namespace orvex::platform::text
