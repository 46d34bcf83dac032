// Any bytes as a package URL: reading never crashes, and a package it names that the command
// would print (CheckPackageLine takes it) is a package text of its system that reads back from a
// list file as itself alone, with a version on one line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "pkg/deps/fuzzing.h"
#include "pkg/deps/purl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace deps = orvex::pkg::deps;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)deps::ParsePurl(text);
  auto got = deps::ReadPurl(text);
  if (!got.ok() || !got->isPackage) return 0;
  deps::FileReading reading;
  reading.entries.push_back(got->entry);
  deps::AbortUnlessOnePackagePerLineOfAny(reading);
  return 0;
}
