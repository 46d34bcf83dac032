#pragma once

#include <string>
#include <vector>

namespace orvex::platform::cli {

// The character of the command line as the system hands it to the program: UTF-16 on Windows,
// whose program starts at wmain, so that no argument passes through the system's code page.
#ifdef _WIN32
using NativeChar = wchar_t;
#else
using NativeChar = char;
#endif

// The program's command line, the program's own name first, each argument in UTF-8. On Windows
// a surrogate that is not half of a pair reads as U+FFFD.
std::vector<std::string> Utf8Arguments(int argc, NativeChar** argv);

}  // namespace orvex::platform::cli
