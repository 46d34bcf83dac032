#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/errors/error.h"

namespace orvex::pkg::logging {

// Levels in ascending order.
enum class Level : int { Trace = 0, Debug, Info, Warn, Error, Fatal, Panic };

// The run's console logger: one line per entry on standard output, written at once.
// Entries below the threshold are dropped before anything is formatted.
// The caller's location is taken where the entry is written.
class Logger {
 public:
  // Where finished lines go; returns false when the write failed.
  using Sink = std::function<bool(std::string_view line)>;

  struct Options {
    Level threshold = Level::Info;
    bool caller = false;     // record the source location of each entry
    bool timestamp = false;  // record the time of each entry
    bool color = false;      // colour level labels and field names
    bool emphasis = true;    // caller emphasis and time colour (NO_COLOR unset or empty)
    Sink sink;               // standard output when empty
  };

  explicit Logger(Options options);

  bool Enabled(Level level) const { return level >= options_.threshold; }

  void Debug(std::string_view message, const char* file = __builtin_FILE(),
             int line = __builtin_LINE()) {
    Log(Level::Debug, message, nullptr, file, line);
  }
  void Debug(std::string_view message, const Error& error, const char* file = __builtin_FILE(),
             int line = __builtin_LINE()) {
    Log(Level::Debug, message, &error, file, line);
  }
  void Info(std::string_view message, const char* file = __builtin_FILE(),
            int line = __builtin_LINE()) {
    Log(Level::Info, message, nullptr, file, line);
  }
  void Error(std::string_view message, const orvex::Error& error,
             const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    Log(Level::Error, message, &error, file, line);
  }

  // Writes one entry; `error`, when given, becomes the field "error".
  void Log(Level level, std::string_view message, const orvex::Error* error, const char* file,
           int line);

 private:
  Options options_;
};

// The logger for a run at the given verbosity count (the number of -v).
std::shared_ptr<Logger> NewWithOptions(int64_t verbosity, bool enableTimestamp);

}  // namespace orvex::pkg::logging
