/*
 * Opens files for reading with POSIX calls, passing path bytes on unchanged.
 */
#include <fcntl.h>

#include <cerrno>

#include "platform/fs/open.h"

namespace orvex::platform::fs {

int OpenToRead(const std::string& path) {
  int fd;
  // A signal may interrupt open before it finishes, so only EINTR is tried again.
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::FILE* OpenStreamToRead(const std::string& path) {
  // "e" asks for close-on-exec, like O_CLOEXEC above.
  return std::fopen(path.c_str(), "rbe");
}

std::filesystem::path PathFromUtf8(std::string_view path) {
  return std::filesystem::path(path);
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  return path.native();
}

}  // namespace orvex::platform::fs
