// Any bytes as an SPDX tag-value document: reading never crashes, and every package the command
// would print from it is a package text of one of the systems that reads back from a list file as
// itself alone.
#include <cstdint>
#include <string_view>

#include "pkg/deps/fuzzing.h"
#include "pkg/deps/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto got = orvex::pkg::deps::ReadSpdxTagValue(text);
  if (got.ok()) orvex::pkg::deps::AbortUnlessOnePackagePerLineOfAny(*got);
  return 0;
}
