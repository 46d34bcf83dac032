// gradle.lockfile: one "group:artifact:version=configurations" line per resolved module.
#include "pkg/deps/readers.h"

namespace orvex::pkg::deps {

// The first malformed line fails the whole file. For "org.slf4j:slf4j-api:2.0.9=runtimeClasspath"
// the colons are at 9 and 19, giving package "maven:org.slf4j:slf4j-api" and version "2.0.9".
Result<FileReading> ReadGradleLockfile(std::string_view text) {
  FileReading reading;
  reading.kind = "gradle lockfile";
  size_t number = 0;
  for (std::string_view raw : SplitLines(text)) {
    // Counted before any line is skipped, so errors give the line's number in the file.
    ++number;
    const std::string_view line = Trim(raw);
    if (line.empty() || line.front() == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      return ErrorAt(number, 0, "expected group:artifact:version=configurations");
    }
    const std::string_view coordinates = line.substr(0, eq);
    // The line of configurations that resolved nothing.
    if (coordinates == "empty") continue;
    const size_t first = coordinates.find(':');
    const size_t second =
        first == std::string_view::npos ? first : coordinates.find(':', first + 1);
    // Exactly two colons with text before, between and after them: "a:b", "a:b:c:d", ":b:1",
    // "a::1" and "a:b:" all fail.
    if (second == std::string_view::npos ||
        coordinates.find(':', second + 1) != std::string_view::npos || first == 0 ||
        second == first + 1 || second + 1 == coordinates.size()) {
      return ErrorAt(number, 0, "expected group:artifact:version=configurations");
    }
    reading.entries.push_back({"maven:" + std::string(coordinates.substr(0, second)),
                               std::string(coordinates.substr(second + 1))});
  }
  return reading;
}

}  // namespace orvex::pkg::deps
