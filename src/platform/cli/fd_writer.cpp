/*
 * Makes a Writer for a file descriptor that calls the platform's write repeatedly, since one call
 * may take only part of the text, and retries after a signal interrupts it.
 */
#include "platform/cli/fd_writer.h"

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#define ORVEX_WRITE _write
#else
#include <unistd.h>
#define ORVEX_WRITE ::write
#endif

namespace orvex::platform::cli {

Writer FdWriter(int fd) {
  return [fd](std::string_view text) {
    while (!text.empty()) {
      auto n = ORVEX_WRITE(fd, text.data(), static_cast<unsigned>(text.size()));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // nowhere left to report to
      text.remove_prefix(static_cast<size_t>(n));
    }
  };
}

}  // namespace orvex::platform::cli
