// windows.h first: it defines the system's error numbers.
#include <windows.h>

#include <cerrno>
#include <cstdlib>

#include "platform/output/closed_reader.h"

namespace orvex::platform::output {

// There is no SIGPIPE: a write to a pipe whose reader has gone fails. The C runtime reports a
// broken pipe as EPIPE, but a pipe that is being closed (ERROR_NO_DATA) or has no reader left
// (ERROR_PIPE_NOT_CONNECTED) as EINVAL; the system's own error, kept beside errno, tells those
// from a real bad argument.
bool ReaderClosed(int error) {
  if (error == EPIPE) return true;
  const unsigned long system = _doserrno;
  return error == EINVAL && (system == ERROR_NO_DATA || system == ERROR_PIPE_NOT_CONNECTED ||
                             system == ERROR_BROKEN_PIPE);
}

}  // namespace orvex::platform::output
