#include "platform/term/term.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace orvex::platform::term {

#ifndef _WIN32
bool IsTerminal(int fd) {
  return ::isatty(fd) == 1;
}

bool EnableEscapeSequences() {
  return true;
}
#endif

ColorChoice DecideColor(bool stdoutIsTerminal, std::string_view noColor, std::string_view term) {
  ColorChoice c;
  c.emphasis = noColor.empty();
  c.color = stdoutIsTerminal && noColor.empty() && term != "dumb";
  return c;
}

}  // namespace orvex::platform::term
