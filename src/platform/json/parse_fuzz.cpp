// Any bytes as a service answer: parsing never crashes, and a parsed value written back
// (compact and indented) parses again to an equal value.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/json/parse.h"
#include "platform/json/writer.h"

namespace json = orvex::platform::json;

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void RoundTrip(const json::Value& v, bool indent) {
  auto text = indent ? json::EncodeIndented(v) : json::EncodeCompact(v);
  Check(text.ok(), "a parsed value cannot be written");
  auto again = json::Parse(*text);
  Check(again.ok(), "written JSON does not parse");
  Check(*again == v, "written JSON parses to another value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto v = json::Parse(text);
  if (!v.ok()) return 0;
  RoundTrip(*v, false);
  RoundTrip(*v, true);
  return 0;
}
