// Console handling on Windows: terminal detection (a console, or the pseudo-terminal pipe of a
// Unix-like environment) and switching the console to escape-sequence processing.
#include <io.h>
#include <windows.h>

#include <string>

#include "platform/term/term.h"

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

bool EnableEscapeSequences() {
  HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(h, &mode)) return false;
  return SetConsoleMode(h, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace orvex::platform::term
