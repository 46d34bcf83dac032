#include "cmd/desktop_start.h"

namespace orvex::cmd {

// Outside Windows there is no desktop shell that starts console programs.
bool StartedFromDesktop() {
  return false;
}

}  // namespace orvex::cmd
