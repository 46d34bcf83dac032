// Any bytes as text to render: quoting, value text, upper-casing, display width and log lines
// never crash. When the input is a JSON text, its value is also rendered by "%v" and "%f".
// The input as a JSON string (and key) reads back as itself, each invalid byte as U+FFFD.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pkg/logging/render.h"
#include "platform/format/quote.h"
#include "platform/format/value_text.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"
#include "platform/text/unicode.h"

namespace format = orvex::platform::format;
namespace logging = orvex::pkg::logging;
namespace json = orvex::platform::json;
namespace text = orvex::platform::text;

namespace {

std::string ValidUtf8(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const auto r = text::DecodeRune(s, i);
    if (r.code == text::kInvalidRune) {
      out += "\xef\xbf\xbd";
    } else {
      out.append(s.substr(i, r.size));
    }
    i += r.size;
  }
  return out;
}

void CheckStringRoundTrip(std::string_view s) {
  json::Value::Object o;
  o[std::string(s)] = json::Value(std::string(s));
  const json::Value v{json::Value::List{json::Value(std::string(s)), json::Value(std::move(o))}};
  auto written = json::EncodeCompact(v);
  auto back = written.ok() ? json::Parse(*written) : json::Parse("");
  const std::string want = ValidUtf8(s);
  json::Value::Object wantObject;
  wantObject[want] = json::Value(want);
  if (!back.ok() ||
      *back != json::Value(json::Value::List{json::Value(want), json::Value(wantObject)})) {
    std::fprintf(stderr, "a text written as JSON does not read back as itself\n");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  if (format::Quote(in).size() != format::QuotedSize(in)) std::abort();
  (void)format::QuoteBackquoteOrDouble(in);
  (void)text::ToUpper(in);
  (void)text::DisplayWidth(in);
  CheckStringRoundTrip(in);

  logging::Entry entry;
  entry.level = size > 0 ? static_cast<logging::Level>(data[0] % 7) : logging::Level::Info;
  entry.time = "2025-01-31T14:05:09Z";
  entry.caller = std::string(in.substr(0, 16));
  entry.message = in;
  entry.fields = {{"error", in, false}, {"raw", in, true}};
  (void)logging::RenderLine(entry, {true, true});
  (void)logging::RenderLine(entry, {false, false});

  if (auto v = orvex::platform::json::Parse(in); v.ok()) {
    (void)format::V(*v);
    (void)format::F(*v, 0);
    (void)format::F(*v, 6);
  }
  return 0;
}
