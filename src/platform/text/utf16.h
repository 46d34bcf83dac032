#pragma once

#include <string>
#include <string_view>

namespace orvex::platform::text {

// UTF-16 text, as Windows names files, environment variables and arguments, to UTF-8 and back.
// The program works in UTF-8 and converts at the calls into the system.

// Each byte that is not part of valid UTF-8 becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view s);

// A surrogate that is not half of a pair becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view s);

// Whether the text is valid UTF-8 throughout.
bool ValidUtf8(std::string_view s);

#ifdef _WIN32
static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline std::wstring WideFromUtf8(std::string_view s) {
  const std::u16string u = Utf16FromUtf8(s);
  return std::wstring(u.begin(), u.end());
}

inline std::string Utf8FromWide(std::wstring_view s) {
  return Utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(s.data()), s.size()));
}
#endif

}  // namespace orvex::platform::text
