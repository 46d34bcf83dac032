#pragma once

#include <optional>
#include <string_view>

namespace orvex::platform::term {

// Whether the file descriptor is a terminal (a console, or a pseudo-terminal).
bool IsTerminal(int fd);

// Makes the console behind `fd` (standard output or standard error) interpret escape sequences
// (colours, erasing a line) where the platform needs that; returns false when it cannot. A
// terminal elsewhere interprets them already.
bool EnableEscapeSequences(int fd);

// Writes `text` (UTF-8) to `fd` as text where `fd` is a Windows console, which takes UTF-16
// whatever its code page: true when all of it was written, false when writing failed. nullopt
// when `fd` is no such console, and the caller writes the bytes themselves.
std::optional<bool> WriteToConsole(int fd, std::string_view text);

// The output code page of the console the program is attached to; 0 when there is none (and
// outside Windows).
unsigned ConsoleOutputCodePage();

// Whether characters of ambiguous East Asian width take two columns in what the program
// prints: on a console whose output code page is an East Asian one (932, 936, 949, 950,
// 51932). Output to a pipe or a file is measured as everywhere else.
bool AmbiguousIsWide(bool stdoutIsConsole, unsigned codePage);

// How the console logger may colour its lines.
struct ColorChoice {
  bool color = false;     // level labels and field names
  bool emphasis = false;  // caller location and time
};

// Colour is on when standard output is a terminal, NO_COLOR is unset or empty and TERM is not
// "dumb"; emphasis follows NO_COLOR alone. Absent variables are passed as empty texts.
ColorChoice DecideColor(bool stdoutIsTerminal, std::string_view noColor, std::string_view term);

}  // namespace orvex::platform::term
