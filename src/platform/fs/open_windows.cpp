#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/fs/open.h"

namespace orvex::platform::fs {

int OpenToRead(const std::string& path) {
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(),
                              static_cast<int>(path.size()), nullptr, 0);
  if (n <= 0 && !path.empty()) {
    errno = ENOENT;
    return -1;
  }
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), n);
  return _wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

}  // namespace orvex::platform::fs
