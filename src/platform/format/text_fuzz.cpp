// Any bytes as text to render: quoting, value text, upper-casing, display width and log lines
// never crash. When the input is a JSON text, its value is also rendered by "%v" and "%f".
#include <cstdint>
#include <string>
#include <string_view>

#include "pkg/logging/render.h"
#include "platform/format/quote.h"
#include "platform/format/value_text.h"
#include "platform/json/parse.h"
#include "platform/text/unicode.h"

namespace format = orvex::platform::format;
namespace logging = orvex::pkg::logging;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)format::Quote(text);
  (void)format::QuoteBackquoteOrDouble(text);
  (void)orvex::platform::text::ToUpper(text);
  (void)orvex::platform::text::DisplayWidth(text);

  logging::Entry entry;
  entry.level = size > 0 ? static_cast<logging::Level>(data[0] % 7) : logging::Level::Info;
  entry.time = "2025-01-31T14:05:09Z";
  entry.caller = std::string(text.substr(0, 16));
  entry.message = text;
  entry.fields = {{"error", std::string(text), false}, {"raw", std::string(text), true}};
  (void)logging::RenderLine(entry, {true, true});
  (void)logging::RenderLine(entry, {false, false});

  if (auto v = orvex::platform::json::Parse(text); v.ok()) {
    (void)format::V(*v);
    (void)format::F(*v, 0);
    (void)format::F(*v, 6);
  }
  return 0;
}
