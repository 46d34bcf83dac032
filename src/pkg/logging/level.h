#pragma once

#include <cstdint>
#include <string_view>

namespace orvex::pkg::logging {

// Levels in ascending order.
enum class Level : int { Trace = 0, Debug, Info, Warn, Error, Fatal, Panic };

// The level's name in lower case ("debug").
std::string_view LevelName(Level level);

// The threshold for a verbosity already limited to -4..2: 2 trace, 1 debug, 0 info, -1 warn,
// -2 error, -3 fatal, -4 the highest level.
Level parseLevelFromInt(int64_t levelInt);

}  // namespace orvex::pkg::logging
