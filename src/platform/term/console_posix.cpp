// Console handling outside Windows: terminals understand escape sequences already.
#include <unistd.h>

#include "platform/term/term.h"

namespace orvex::platform::term {

bool IsTerminal(int fd) {
  return ::isatty(fd) == 1;
}

bool EnableEscapeSequences() {
  return true;
}

}  // namespace orvex::platform::term
