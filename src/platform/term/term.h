#pragma once

#include <string_view>

namespace orvex::platform::term {

// Whether the file descriptor is a terminal (a console, or a pseudo-terminal).
bool IsTerminal(int fd);

// Makes the console behind standard output interpret colour escape sequences where the platform
// needs that; returns false when it cannot. Does nothing elsewhere.
bool EnableEscapeSequences();

// How the console logger may colour its lines.
struct ColorChoice {
  bool color = false;     // level labels and field names
  bool emphasis = false;  // caller location and time
};

// Colour is on when standard output is a terminal, NO_COLOR is unset or empty and TERM is not
// "dumb"; emphasis follows NO_COLOR alone. Absent variables are passed as empty texts.
ColorChoice DecideColor(bool stdoutIsTerminal, std::string_view noColor, std::string_view term);

}  // namespace orvex::platform::term
