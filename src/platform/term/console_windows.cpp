// Console handling on Windows: terminal detection (a console, or the pseudo-terminal pipe of a
// Unix-like environment), switching the console to escape-sequence processing, and writing text
// to it in UTF-16.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/term/term.h"
#include "platform/text/utf16.h"

namespace orvex::platform::term {
namespace {

// MSYS and Cygwin terminals are named pipes called like "\msys-...-pty0-to-master".
bool IsUnixLikePseudoTerminal(HANDLE h) {
  if (GetFileType(h) != FILE_TYPE_PIPE) return false;
  struct {
    DWORD length;
    WCHAR name[MAX_PATH];
  } info{};
  if (!GetFileInformationByHandleEx(h, FileNameInfo, &info, sizeof(info))) return false;
  std::wstring name(info.name, info.length / sizeof(WCHAR));
  bool unixLike =
      name.find(L"msys-") != std::wstring::npos || name.find(L"cygwin-") != std::wstring::npos;
  return unixLike && name.find(L"-pty") != std::wstring::npos;
}

}  // namespace

bool IsTerminal(int fd) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  if (GetConsoleMode(h, &mode)) return true;
  return IsUnixLikePseudoTerminal(h);
}

bool EnableEscapeSequences(int fd) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  if (!GetConsoleMode(h, &mode)) return IsUnixLikePseudoTerminal(h);
  if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) return true;
  return SetConsoleMode(h, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

std::optional<bool> WriteToConsole(int fd, std::string_view text) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode = 0;
  if (h == INVALID_HANDLE_VALUE || !GetConsoleMode(h, &mode)) return std::nullopt;
  const std::wstring wide = text::WideFromUtf8(text);
  // In pieces that older consoles take at once, never between the halves of a surrogate pair.
  constexpr size_t kPiece = 8192;
  for (size_t at = 0; at < wide.size();) {
    size_t n = std::min(kPiece, wide.size() - at);
    if (at + n < wide.size() && wide[at + n - 1] >= 0xD800 && wide[at + n - 1] <= 0xDBFF) --n;
    DWORD written = 0;
    if (!WriteConsoleW(h, wide.data() + at, static_cast<DWORD>(n), &written, nullptr) ||
        written == 0) {
      return false;
    }
    at += written;
  }
  return true;
}

unsigned ConsoleOutputCodePage() {
  return GetConsoleOutputCP();
}

}  // namespace orvex::platform::term
