#include <cerrno>

#include "platform/output/closed_reader.h"

namespace orvex::platform::output {

// SIGPIPE normally ends the run before such a write returns; EPIPE is seen only where the
// signal is ignored.
bool ReaderClosed(int error) {
  return error == EPIPE;
}

}  // namespace orvex::platform::output
