/*
 * Makes CleanPath follow the Windows rules by forwarding to CleanWindowsPath.
 */
#include "pkg/file/path.h"

namespace orvex::pkg::file {

std::string CleanPath(std::string_view path) {
  return CleanWindowsPath(path);
}

}  // namespace orvex::pkg::file
