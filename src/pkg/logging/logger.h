#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pkg/logging/level.h"
#include "pkg/logging/render.h"
#include "platform/errors/error.h"

namespace orvex::pkg::logging {

// How long the message and field values of a line may be for it to be written at once; a longer
// one is written in pieces of kLinePiece bytes.
inline constexpr size_t kLongLine = size_t{1} << 20;
inline constexpr size_t kLinePiece = size_t{64} << 10;

// The run's console logger: one line per entry on standard output, written at once.
// Entries below the threshold are dropped before anything is formatted.
// The caller's location is taken where the entry is written.
class Logger {
 public:
  // Where finished lines go; returns false when the write failed.
  using Sink = std::function<bool(std::string_view line)>;
  // Where the report of a failed write goes.
  using FailureSink = std::function<void(std::string_view report)>;

  struct Options {
    Level threshold = Level::Info;
    bool caller = false;     // record the source location of each entry
    bool timestamp = false;  // record the time of each entry
    bool color = false;      // colour level labels and field names
    bool emphasis = true;    // caller emphasis and time colour (NO_COLOR unset or empty)
    Sink sink;               // standard output when empty
    FailureSink failure;     // standard error when empty
  };

  explicit Logger(Options options);

  // Masks secrets in every message and field value from now on, before a line is rendered:
  // given a text, returns false when it holds no secret, else true with the masked text in
  // `masked`. A text without secrets is never copied.
  using Redactor = std::function<bool(std::string_view text, std::string& masked)>;
  void SetRedactor(Redactor redact) { redact_ = std::move(redact); }

  bool Enabled(Level level) const { return level >= options_.threshold; }
  Level Threshold() const { return options_.threshold; }

  void Debug(std::string_view message, const char* file = __builtin_FILE(),
             int line = __builtin_LINE()) {
    Log(Level::Debug, message, nullptr, file, line);
  }
  void Debug(std::string_view message, const orvex::Error& error,
             const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    Log(Level::Debug, message, &error, file, line);
  }
  void Info(std::string_view message, const char* file = __builtin_FILE(),
            int line = __builtin_LINE()) {
    Log(Level::Info, message, nullptr, file, line);
  }
  void Error(std::string_view message, const char* file = __builtin_FILE(),
             int line = __builtin_LINE()) {
    Log(Level::Error, message, nullptr, file, line);
  }
  void Error(std::string_view message, const orvex::Error& error,
             const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    Log(Level::Error, message, &error, file, line);
  }

  // Writes one entry; `error`, when given, becomes the field "error".
  void Log(Level level, std::string_view message, const orvex::Error* error, const char* file,
           int line);
  // Writes one entry with any named fields.
  void Log(Level level, std::string_view message, std::vector<Field> fields, const char* file,
           int line);

 private:
  void Write(const Entry& entry);

  Options options_;
  Redactor redact_;
};

// The logger for a run at the given verbosity count (the number of -v): threshold from the
// count limited to -4..2, caller locations when it is above 0, colours as decided at start
// from standard output and NO_COLOR/TERM. Writes the debug entry "Log level set: <level>".
std::shared_ptr<Logger> NewWithOptions(int64_t verbosity, bool enableTimestamp);

// The same with the output and colour settings of base (for tests and other outputs).
std::shared_ptr<Logger> NewWithOptions(int64_t verbosity, bool enableTimestamp,
                                       Logger::Options base);

}  // namespace orvex::pkg::logging
