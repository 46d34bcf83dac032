/*
 * Copies the argument bytes as they are, without checking their encoding.
 */
#include "platform/cli/arguments.h"

namespace orvex::platform::cli {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace orvex::platform::cli
