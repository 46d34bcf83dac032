// Any bytes as a traced answer body: re-indenting never crashes, and what it accepts and
// lays out is JSON again that re-indents to the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/json/reindent.h"

namespace json = orvex::platform::json;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto once = json::Reindent(text, "  ");
  if (!once.ok()) return 0;
  auto twice = json::Reindent(*once, "  ");
  if (!twice.ok() || *twice != *once) {
    std::fprintf(stderr, "re-indented text does not re-indent to itself\n");
    std::abort();
  }
  return 0;
}
