#include "platform/output/writer.h"

#include <unistd.h>

#include <cerrno>

namespace orvex::platform::output {

void FdWriter::Write(std::string_view text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // a closed or full stream: the answer is lost, the run goes on
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

Writer& Stdout() {
  static FdWriter out(1);
  return out;
}

}  // namespace orvex::platform::output
