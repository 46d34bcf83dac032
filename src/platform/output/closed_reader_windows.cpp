#include <cerrno>

#include "platform/output/closed_reader.h"

namespace orvex::platform::output {

// There is no SIGPIPE: a write to a pipe whose reader has gone fails, and the C runtime reports
// a broken or closing pipe as EPIPE.
bool ReaderClosed(int error) {
  return error == EPIPE;
}

}  // namespace orvex::platform::output
