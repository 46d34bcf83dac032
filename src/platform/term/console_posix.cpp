// Console handling outside Windows: terminals understand escape sequences already.
#include <unistd.h>

#include "platform/term/term.h"

namespace orvex::platform::term {

bool IsTerminal(int fd) {
  return ::isatty(fd) == 1;
}

bool EnableEscapeSequences(int) {
  return true;
}

std::optional<bool> WriteToConsole(int, std::string_view) {
  return std::nullopt;
}

unsigned ConsoleOutputCodePage() {
  return 0;
}

}  // namespace orvex::platform::term
