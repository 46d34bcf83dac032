// Any bytes as a yarn.lock of yarn 1: reading never crashes, and every package the command would
// print from it is a package text of its system that reads back from a list file as itself alone.
#include <cstdint>
#include <string_view>

#include "pkg/deps/fuzzing.h"
#include "pkg/deps/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  orvex::pkg::deps::AbortUnlessOnePackagePerLine(orvex::pkg::deps::ReadYarnClassic(text), "npm");
  return 0;
}
