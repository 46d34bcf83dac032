#include "pkg/logging/logger.h"

#include <unistd.h>

#include <string>

namespace orvex::pkg::logging {

// Provisional renderer: level label and message only.
Logger::Logger(Options options) : options_(std::move(options)) {}

void Logger::Log(Level level, std::string_view message, const orvex::Error* error,
                 const char* file, int line) {
  if (!Enabled(level)) return;
  static const char* const kLabels[] = {"TRACE", "DEBUG", "INFO", "WARN",
                                        "ERROR", "FATAL", "PANIC"};
  std::string out = kLabels[static_cast<int>(level)];
  if (options_.caller) out += std::string(" ") + file + ":" + std::to_string(line) + " >";
  if (!message.empty()) out += " " + std::string(message);
  if (error != nullptr) out += " [error=" + error->message() + "]";
  out += "\n";
  if (options_.sink) {
    options_.sink(out);
  } else {
    (void)!::write(1, out.data(), out.size());
  }
}

std::shared_ptr<Logger> NewWithOptions(int64_t verbosity, bool enableTimestamp) {
  Logger::Options o;
  if (verbosity > 2) verbosity = 2;
  if (verbosity < -4) verbosity = -4;
  o.threshold = static_cast<Level>(static_cast<int>(Level::Info) - verbosity);
  o.caller = verbosity > 0;
  o.timestamp = enableTimestamp;
  return std::make_shared<Logger>(o);
}

}  // namespace orvex::pkg::logging
