// Any bytes as a requirements file: reading never crashes, and every package it finds is a package text of
// its system on one line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "pkg/deps/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto got = orvex::pkg::deps::ReadRequirements(text);
  if (!got.ok()) return 0;
  for (const auto& entry : got->entries) {
    if (entry.package.rfind("pypi:", 0) != 0 || entry.package.size() == sizeof("pypi:") - 1 ||
        entry.package.find('\n') != std::string::npos ||
        entry.version.find('\n') != std::string::npos) {
      std::fprintf(stderr, "not a package text on one line: %s\n", entry.package.c_str());
      std::abort();
    }
  }
  return 0;
}
