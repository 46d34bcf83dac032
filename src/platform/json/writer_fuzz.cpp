// Any bytes as a text to quote: the writer quotes it exactly as its plain byte-at-a-time twin
// does.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/json/reference_quote.h"
#include "platform/json/writer.h"

namespace json = orvex::platform::json;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string quoted;
  json::AppendQuoted(quoted, text);
  if (quoted != json::testing::QuoteByteByByte(text)) {
    std::fprintf(stderr, "the writer quotes a text otherwise than its byte-at-a-time twin\n");
    std::abort();
  }
  return 0;
}
