// Any bytes as a compressed answer body: inflating never crashes, whether the body claims to
// be gzip or deflate, and inflating it in pieces as it arrives gives what inflating it whole
// gives. The first byte chooses the size of the pieces.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/http/decode.h"

namespace http = orvex::platform::http;

namespace {

std::string Outcome(const orvex::Result<std::string>& whole) {
  return whole.ok() ? "text " + *whole : "error " + whole.error().message();
}

std::string InPieces(bool gzip, std::string_view body, size_t size, size_t most) {
  http::Inflater inflater(gzip, most);
  std::string out;
  orvex::Status failed;
  for (size_t at = 0; !failed && at < body.size(); at += size) {
    failed = inflater.Add(body.substr(at, size), out);
  }
  if (!failed) failed = inflater.Finish(out);
  return failed ? "error " + failed->message() : "text " + out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + data[0] % 16;
  std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  constexpr size_t kMost = size_t{1} << 24;  // keeps each run short
  if (Outcome(http::Gunzip(body, kMost)) != InPieces(true, body, piece, kMost)) std::abort();
  if (Outcome(http::Inflate(body, kMost)) != InPieces(false, body, piece, kMost)) std::abort();
  return 0;
}
