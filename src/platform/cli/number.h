#pragma once

#include <cstdint>
#include <string_view>

#include "platform/errors/error.h"

namespace orvex::platform::cli {

// A signed 64-bit integer with an optional sign and base prefix ("0x", "0o", "0b", or a
// leading "0" for octal); underscores may separate digits. The error reads
// `"<text>" is not a whole number` or `"<text>" is out of the 64-bit integer range`.
Result<int64_t> ParseInt(std::string_view s);

// 1, t, T, TRUE, true, True, 0, f, F, FALSE, false, False; otherwise `"<text>" is not true or
// false`.
Result<bool> ParseBool(std::string_view s);

}  // namespace orvex::platform::cli
