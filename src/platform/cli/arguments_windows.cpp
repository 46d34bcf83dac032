/*
 * Converts each wide argument to UTF-8 in order, giving argc entries with the program's name
 * first.
 */
#include "platform/cli/arguments.h"
#include "platform/text/utf16.h"

namespace orvex::platform::cli {

std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  args.reserve(static_cast<size_t>(argc));
  for (int i = 0; i < argc; ++i) args.push_back(text::Utf8FromWide(argv[i]));
  return args;
}

}  // namespace orvex::platform::cli
