// Windows: a program started by double-click from the desktop shell has explorer.exe as parent.
// windows.h first: tlhelp32.h builds on its types.
#include <windows.h>

#include <tlhelp32.h>

#include <cwchar>

#include "cmd/desktop_start.h"

namespace orvex::cmd {

bool StartedFromDesktop() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  const DWORD self = GetCurrentProcessId();
  DWORD parent = 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == self) {
      parent = entry.th32ParentProcessID;
      break;
    }
  }
  bool desktop = false;
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); parent != 0 && more;
       more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == parent) {
      desktop = std::wcscmp(entry.szExeFile, L"explorer.exe") == 0;
      break;
    }
  }
  CloseHandle(snapshot);
  return desktop;
}

}  // namespace orvex::cmd
