// Any bytes as a compressed answer body: inflating never crashes, whether the body claims to
// be gzip or deflate.
#include <cstdint>
#include <string_view>

#include "platform/http/decode.h"

namespace http = orvex::platform::http;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  (void)http::Gunzip(body);
  (void)http::Inflate(body);
  return 0;
}
