#include "platform/output/writer.h"

#include <cerrno>

#include "platform/term/safe_text.h"

#ifdef _WIN32
#include <io.h>
#define ORVEX_WRITE _write
#else
#include <unistd.h>
#define ORVEX_WRITE ::write
#endif

namespace orvex::platform::output {

bool WriteAll(int fd, std::string_view text) {
  std::string escaped;  // a terminal is shown control characters from outside, not given them
  text = term::ShownOn(fd, text, escaped);
  while (!text.empty()) {
    auto n = ORVEX_WRITE(fd, text.data(), static_cast<unsigned>(text.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

Writer& Stdout() {
  static FdWriter out(1);
  return out;
}

Writer& Stderr() {
  static FdWriter err(2);
  return err;
}

}  // namespace orvex::platform::output
