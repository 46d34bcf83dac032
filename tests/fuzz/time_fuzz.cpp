// Any bytes as a date-time from the service: reading never crashes, and a time that was read
// is written back as RFC 3339 text that reads as the same time, and shows as cell text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/format/cell_text.h"
#include "platform/time/time.h"

namespace ptime = orvex::platform::time;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto t = ptime::ParseRfc3339(text);
  if (!t.ok()) return 0;
  auto written = ptime::FormatRfc3339(*t);
  auto back = written.ok() ? ptime::ParseRfc3339(*written) : t;
  if (!written.ok() || !back.ok() || !(*back == *t)) {
    std::fprintf(stderr, "a time read from text does not write back as itself\n");
    std::abort();
  }
  (void)orvex::platform::format::TimeText(*t);
  return 0;
}
