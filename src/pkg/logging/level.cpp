/*
 * Maps verbosity numbers to thresholds and levels to names; the scales run in opposite directions,
 * so verbosity 2 gives Trace, the lowest level.
 */
#include "pkg/logging/level.h"

namespace orvex::pkg::logging {

std::string_view LevelName(Level level) {
  switch (level) {
    case Level::Trace:
      return "trace";
    case Level::Debug:
      return "debug";
    case Level::Info:
      return "info";
    case Level::Warn:
      return "warn";
    case Level::Error:
      return "error";
    case Level::Fatal:
      return "fatal";
    case Level::Panic:
      return "panic";
  }
  // Reached only by a value cast to Level that matches no enumerator.
  return "info";
}

Level parseLevelFromInt(int64_t levelInt) {
  switch (levelInt) {
    case 2:
      return Level::Trace;
    case 1:
      return Level::Debug;
    case 0:
      return Level::Info;
    case -1:
      return Level::Warn;
    case -2:
      return Level::Error;
    case -3:
      return Level::Fatal;
    default:
      break;
  }
  // Numbers outside the cases go to the nearer end: 5 gives Trace, -4 and below give Panic.
  return levelInt > 2 ? Level::Trace : Level::Panic;
}

}  // namespace orvex::pkg::logging
