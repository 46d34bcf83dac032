/*
 * Turns log calls into masked, rendered lines and writes them out. The Log overload that takes an
 * error makes it a field and passes on to the other, which masks the texts, adds time and caller,
 * and hands the entry to Write. Write uses the sink from the options, or standard output when
 * there is none, and reports a failed write elsewhere. The NewWithOptions functions derive the
 * threshold from a verbosity before the logger is built.
 */
#include "pkg/logging/logger.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/env/env.h"
#include "platform/fs/open.h"
#include "platform/output/writer.h"
#include "platform/term/term.h"

namespace orvex::pkg::logging {
namespace {

std::string WorkingDir() {
  std::error_code ec;
  auto dir = std::filesystem::current_path(ec);
  return ec ? std::string() : platform::fs::Utf8FromPath(dir);
}

// Decided once, when the first logger is made.
platform::term::ColorChoice StartColors() {
  static const platform::term::ColorChoice choice = [] {
    const std::string noColor = platform::env::Lookup("NO_COLOR").value_or("");
    const std::string term = platform::env::Lookup("TERM").value_or("");
    bool terminal = platform::term::IsTerminal(1);
    if (terminal) platform::term::EnableEscapeSequences(1);
    return platform::term::DecideColor(terminal, noColor, term);
  }();
  return choice;
}

}  // namespace

Logger::Logger(Options options) : options_(std::move(options)) {}

void Logger::Log(Level level, std::string_view message, const orvex::Error* error, const char* file,
                 int line) {
  if (!Enabled(level)) return;
  // A null error gives a line without an error field.
  std::vector<Field> fields;
  if (error != nullptr) fields.push_back(Field{"error", error->message(), false});
  Log(level, message, std::move(fields), file, line);
}

void Logger::Log(Level level, std::string_view message, std::vector<Field> fields, const char* file,
                 int line) {
  if (!Enabled(level)) return;
  Entry entry;
  entry.level = level;
  entry.message = message;
  entry.fields = std::move(fields);
  // The masked texts are declared out here so that they live until Write has returned.
  std::string maskedMessage;
  // Sized once: the fields' values may point into these strings.
  std::vector<std::string> maskedValues(redact_ ? entry.fields.size() : 0);
  if (redact_) {
    // The original text stays in place unless redact_ returns true.
    if (redact_(message, maskedMessage)) entry.message = maskedMessage;
    for (size_t i = 0; i < entry.fields.size(); ++i) {
      if (redact_(entry.fields[i].value, maskedValues[i])) entry.fields[i].value = maskedValues[i];
    }
  }
  if (options_.timestamp) entry.time = FormatTime(std::time(nullptr));
  if (options_.caller) {
    entry.caller =
        CallerPath(file != nullptr ? file : "", WorkingDir()) + ":" + std::to_string(line);
  }
  Write(entry);
}

void Logger::Write(const Entry& entry) {
  std::string reason;
  auto send = [&](std::string_view piece) {
    if (options_.sink) {
      if (options_.sink(piece)) return true;
      reason = "write failed";
      return false;
    }
    if (platform::output::WriteAll(1, piece)) return true;
    // Read straight after the failed write, before another call can change errno.
    reason = std::strerror(errno);
    return false;
  };
  const platform::term::ColorChoice colors{options_.color, options_.emphasis};
  // A line is written at once, but for one that quotes a text as large as an answer: that one
  // is written a piece at a time, not built whole beside the text.
  const bool ok = LineSize(entry) >= kLongLine ? WriteLine(entry, colors, send, kLinePiece)
                                               : send(RenderLine(entry, colors));
  if (ok) return;
  // The report bypasses Log, which would lead back to the output that has just failed.
  std::string report = "orvex: could not write a log line to standard output: " + reason + "\n";
  if (options_.failure) {
    options_.failure(report);
  } else {
    platform::output::WriteAll(2, report);
  }
}

// Colors are detected only here; the overload below takes them from the caller's options.
std::shared_ptr<Logger> NewWithOptions(int64_t verbosity, bool enableTimestamp) {
  Logger::Options base;
  platform::term::ColorChoice colors = StartColors();
  base.color = colors.color;
  base.emphasis = colors.emphasis;
  return NewWithOptions(verbosity, enableTimestamp, std::move(base));
}

std::shared_ptr<Logger> NewWithOptions(int64_t verbosity, bool enableTimestamp,
                                       Logger::Options base) {
  // Limited to the range parseLevelFromInt expects: 7 becomes 2 and gives Trace, -9 becomes -4 and
  // gives Panic. Threshold, timestamp and caller in the given options are overwritten, the rest is
  // kept.
  int64_t limited = verbosity < -4 ? -4 : (verbosity > 2 ? 2 : verbosity);
  base.threshold = parseLevelFromInt(limited);
  base.timestamp = enableTimestamp;
  base.caller = verbosity > 0;
  auto logger = std::make_shared<Logger>(std::move(base));
  logger->Debug("Log level set: " + std::string(LevelName(logger->Threshold())));
  return logger;
}

}  // namespace orvex::pkg::logging
