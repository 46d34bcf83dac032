// Any bytes as text to render: quoting (whole and in pieces), value text, upper-casing, display
// width and log lines never crash. When the input is a JSON text, its value is also rendered by
// "%v" and "%f". The input as a JSON string (and key) reads back as itself, each invalid byte as
// U+FFFD.
#include <algorithm>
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

// Quoted a piece at a time, the text is quoted as a whole, and how far it is read after each
// piece falls between characters, never goes back nor runs ahead of what has been given, and is
// the text's size after the last piece.
void CheckQuotedInPieces(std::string_view s, size_t piece) {
  std::string joined;
  size_t last = 0;
  for (format::QuotedPieces pieces(s, piece); pieces.Next();) {
    joined += pieces.piece();
    const size_t read = pieces.read();
    const std::string before = format::Quote(s.substr(0, std::min(read, s.size())));
    if (read < last || read > s.size() ||
        joined.compare(0, before.size() - 1, before, 0, before.size() - 1) != 0) {
      std::fprintf(stderr, "quoting in pieces has read up to %zu, after %zu\n", read, last);
      std::abort();
    }
    last = read;
  }
  if (joined != format::Quote(s) || last != s.size()) {
    std::fprintf(stderr, "a text quoted in pieces of %zu is not quoted as a whole\n", piece);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  if (format::Quote(in).size() != format::QuotedSize(in)) std::abort();
  CheckQuotedInPieces(in, size > 0 ? 1 + data[size - 1] % 13 : 1);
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
