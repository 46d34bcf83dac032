/*
 * Opens files for reading through the wide-character calls, after converting UTF-8 paths to
 * UTF-16.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/fs/open.h"
#include "platform/text/utf16.h"

namespace orvex::platform::fs {

int OpenToRead(const std::string& path) {
  // Conversion would turn bad bytes into U+FFFD and could then name another file that exists, so
  // such a path counts as not found.
  if (!text::ValidUtf8(path)) {
    errno = ENOENT;
    return -1;
  }
  // _O_BINARY keeps CR LF pairs and Ctrl-Z bytes as they are.
  return _wopen(text::WideFromUtf8(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

std::FILE* OpenStreamToRead(const std::string& path) {
  if (!text::ValidUtf8(path)) {
    errno = ENOENT;
    return nullptr;
  }
  // "N": not inherited by programs started later.
  return _wfopen(text::WideFromUtf8(path).c_str(), L"rbN");
}

std::filesystem::path PathFromUtf8(std::string_view path) {
  return std::filesystem::path(text::WideFromUtf8(path));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  return text::Utf8FromWide(path.native());
}

}  // namespace orvex::platform::fs
