#include <windows.h>

#include "platform/env/env.h"
#include "platform/text/utf16.h"

namespace orvex::platform::env {

std::optional<std::string> Lookup(const char* name) {
  const std::wstring wideName = text::WideFromUtf8(name);
  std::wstring value(64, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    DWORD n =
        GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (n == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (n < value.size()) {  // the value, without its terminating zero
      value.resize(n);
      return text::Utf8FromWide(value);
    }
    value.resize(n);  // the room needed, its terminating zero included
  }
}

}  // namespace orvex::platform::env
