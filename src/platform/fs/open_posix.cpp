#include <fcntl.h>

#include <cerrno>

#include "platform/fs/open.h"

namespace orvex::platform::fs {

int OpenToRead(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace orvex::platform::fs
