// Any bytes as a service answer: parsing never crashes, a parsed value written back (compact and
// indented) parses again to an equal value, and the check without a value decides what parsing
// decides and leaves the text as it was. The count of signs that bounds the values, in words,
// is a plain count.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/parse.h"
#include "platform/json/parse_bounds.h"
#include "platform/json/testing_reference.h"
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

// Check tells the parsed value's kind, and that of the first item of a list neither an object
// nor null, or fails with the same error.
void SameAsChecked(std::string_view text, const orvex::Result<json::Value>& v) {
  std::string kept(text);
  auto outline = json::Check(kept);
  Check(kept == text, "the check changes the text");
  Check(outline.ok() == v.ok(), "the check and the parse disagree on whether the text reads");
  if (!v.ok()) {
    Check(outline.error().message() == v.error().message(), "the check fails with another error");
    return;
  }
  Check(outline->kind == v->kind(), "the check tells another kind of value");
  std::optional<json::Value::Kind> other;
  if (v->is_list()) {
    for (const auto& item : v->as_list()) {
      if (item.is_object() || item.is_null()) continue;
      other = item.kind();
      break;
    }
  }
  Check(outline->otherItem == other, "the check tells another kind of item");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t marks = json::testing::PlainCountMarks(text);
  Check(json::CountMarks(text.data(), size) == marks &&
            json::CountMarksInWords(text.data(), size) == marks,
        "the count of signs in words and a plain count disagree");
  auto v = json::Parse(text);
  SameAsChecked(text, v);
  if (!v.ok()) return 0;
  RoundTrip(*v, false);
  RoundTrip(*v, true);
  return 0;
}
