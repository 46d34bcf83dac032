// Any bytes: the tape builder finds the same faults as the decoder's own second stage and builds
// the same tape, except that it reads on past long whole numbers and unpaired surrogate escapes
// that the decoder refuses.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/json/tape_builder.h"

namespace json = orvex::platform::json;

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string padded(reinterpret_cast<const char*>(data), size);
  padded.append(simdjson::SIMDJSON_PADDING, ' ');
  const auto* bytes = reinterpret_cast<const uint8_t*>(padded.data());

  simdjson::dom::parser reference;
  simdjson::dom::element root;
  const simdjson::error_code want = reference.parse(bytes, size, false).get(root);

  simdjson::dom::parser parser;
  if (parser.allocate(size < 64 ? 64 : size)) return 0;
  simdjson::error_code got =
      parser.implementation->stage1(bytes, size, simdjson::stage1_mode::regular);
  json::Tape tape;
  if (!got) got = json::BuildTape(*parser.implementation, bytes, size, false, tape);

  // The decoder stops at a long whole number, and at an unpaired surrogate escape, that the
  // builder reads on.
  if (want == simdjson::NUMBER_ERROR && got != simdjson::NUMBER_ERROR) return 0;
  if (want == simdjson::STRING_ERROR && got != simdjson::STRING_ERROR) return 0;
  Check(got == want, "the builder and the decoder disagree on the fault");
  if (got) return 0;
  const size_t words = static_cast<uint32_t>(reference.doc.tape[0]);
  Check(words == tape.wordCount, "the tapes differ in length");
  Check(std::memcmp(reference.doc.tape.get(), tape.words.get(), words * sizeof(uint64_t)) == 0,
        "the tapes differ");
  Check(std::memcmp(reference.doc.string_buf.get(), tape.texts.get(), tape.textBytes) == 0,
        "the texts differ");
  return 0;
}
