#pragma once

#include <string>
#include <vector>

namespace orvex::platform::cli {

// The program's command line, the program's own name first, each argument in UTF-8. Windows
// hands `argv` over in the system's code page, so there it is read again from the system.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

}  // namespace orvex::platform::cli
