#pragma once

#include "platform/cli/command.h"

namespace orvex::platform::cli {

// A writer that sends each piece whole to a file descriptor (1 for standard output, 2 for
// standard error), retrying after interruptions and short writes.
Writer FdWriter(int fd);

}  // namespace orvex::platform::cli
