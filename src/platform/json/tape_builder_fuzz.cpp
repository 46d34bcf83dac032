// Any bytes: the tape builder finds the same faults as the decoder's own second stage and builds
// the same tape, except that it reads on past long whole numbers and unpaired surrogate escapes
// that the decoder refuses, and that the text of a repeated key may be held once for all its
// places. The check without a tape finds the builder's fault, and the kind of the value that the
// tape holds. Both first stages find what a plain byte-by-byte reading finds, and the comparison
// of repeated texts in overlapping words says what a plain comparison says.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/json/portable_stages.h"
#include "platform/json/simdjson_stages.h"
#include "platform/json/tape_builder.h"
#include "platform/json/testing_reference.h"

namespace json = orvex::platform::json;

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// Windows small enough for the fuzzer's texts to be indexed in several.
constexpr json::TapeBounds kSmallWindows{16};

// A text of the tape: its length, then its bytes.
std::string TextAt(const uint8_t* texts, uint64_t word) {
  const uint64_t at = word & ((uint64_t{1} << 56) - 1);
  uint32_t length;
  std::memcpy(&length, texts + at, sizeof length);
  return std::string(reinterpret_cast<const char*>(texts + at + sizeof length), length);
}

// A value's kind from its first byte in the text or the type of its tape word: numbers are '0',
// true and false 'b', the others their own byte.
char Kind(uint8_t c) {
  if (c == 't' || c == 'f') return 'b';
  if (c == '{' || c == '[' || c == '"' || c == 'n' || c == 0) return static_cast<char>(c);
  return '0';
}

// The root value's kind and, in a list at the root, that of its first item that is neither an
// object nor null.
std::string Kinds(const json::Tape& tape) {
  const auto type = [&tape](size_t i) { return static_cast<uint8_t>(tape.words[i] >> 56); };
  std::string kinds{Kind(type(1))};
  if (type(1) != '[') return kinds;
  const size_t end = static_cast<uint32_t>(tape.words[1]);
  for (size_t i = 2; i + 1 < end;) {
    const uint8_t t = type(i);
    if (t != '{' && t != 'n') return kinds + Kind(t);
    i = t == '{' ? static_cast<uint32_t>(tape.words[i]) : i + 1;
  }
  return kinds;
}

bool Same(const json::testing::FirstStage& a, const json::testing::FirstStage& b) {
  return a.fault == b.fault && a.places == b.places;
}

std::string Kinds(const json::CheckedShape& shape) {
  std::string kinds{Kind(shape.root)};
  if (shape.firstItemNotObjectOrNull != 0) kinds += Kind(shape.firstItemNotObjectOrNull);
  return kinds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string padded(reinterpret_cast<const char*>(data), size);
  padded.append(simdjson::SIMDJSON_PADDING, ' ');
  const auto* bytes = reinterpret_cast<const uint8_t*>(padded.data());

  simdjson::dom::parser reference;
  simdjson::dom::element root;
  const simdjson::error_code want = reference.parse(bytes, size, false).get(root);

  json::SimdjsonStages vectorised;
  json::portable::PortableStages plain;

  // The first stages and the comparison of texts against plain references.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const json::testing::FirstStage readPlainly = json::testing::PlainFirstStage(text, false);
  Check(Same(json::testing::FirstStageOf(plain, padded, size), readPlainly),
        "the portable first stage and a plain reading disagree");
  Check(Same(json::testing::FirstStageOf(vectorised, padded, size),
             readPlainly.fault == json::Fault::kNone ? json::testing::PlainFirstStage(text, true)
                                                     : readPlainly),
        "the vectorised first stage and a plain reading disagree");
  const size_t half = size / 2;
  Check(json::SameBytes(data, data + half, half) ==
            json::testing::PlainSameBytes(data, data + half, half),
        "the comparison of texts in words and a plain one disagree");

  // The vectorised stages and the portable ones under the builder.
  json::Tape plainTape;
  const json::Fault plainFault =
      json::BuildTape(plain, bytes, size, size + 1, false, plainTape, kSmallWindows);
  json::Tape tape;
  const json::Fault got = json::BuildTape(vectorised, bytes, size, size + 1, false, tape);
  // The same in small windows.
  json::Tape windowed;
  const json::Fault windowedFault =
      json::BuildTape(vectorised, bytes, size, size + 1, false, windowed, kSmallWindows);
  Check(windowedFault == got, "the fault differs when the text is indexed in windows");
  if (got == json::Fault::kNone) {
    Check(windowed.wordCount == tape.wordCount &&
              std::memcmp(windowed.words.get(), tape.words.get(),
                          tape.wordCount * sizeof(uint64_t)) == 0 &&
              windowed.textBytes == tape.textBytes &&
              std::memcmp(windowed.texts.get(), tape.texts.get(), tape.textBytes) == 0,
          "the tape differs when the text is indexed in windows");
  }
  if (json::ValidUtf8(reinterpret_cast<const char*>(data), size)) {
    // The check, in bounded windows of the same size, through either stages.
    for (json::Stages* stages :
         {static_cast<json::Stages*>(&vectorised), static_cast<json::Stages*>(&plain)}) {
      json::CheckedShape shape;
      Check(json::CheckTape(*stages, bytes, size, shape, kSmallWindows) == got,
            "the check and the builder disagree on the fault");
      Check(got != json::Fault::kNone || Kinds(shape) == Kinds(tape),
            "the check tells another kind of value than the tape holds");
    }
    Check(plainFault == got, "the portable stages and the vectorised ones disagree on the fault");
    if (got == json::Fault::kNone) {
      Check(plainTape.wordCount == tape.wordCount &&
                std::memcmp(plainTape.words.get(), tape.words.get(),
                            tape.wordCount * sizeof(uint64_t)) == 0 &&
                plainTape.textBytes == tape.textBytes &&
                std::memcmp(plainTape.texts.get(), tape.texts.get(), tape.textBytes) == 0,
            "the portable stages build another tape");
    }
  }

  // The decoder stops at a long whole number, and at an unpaired surrogate escape, that the
  // builder reads on.
  const json::Fault wanted = json::FaultOf(want);
  if (wanted == json::Fault::kNumber && got != json::Fault::kNumber) return 0;
  if (wanted == json::Fault::kString && got != json::Fault::kString) return 0;
  Check(got == wanted, "the builder and the decoder disagree on the fault");
  if (got != json::Fault::kNone) return 0;
  const size_t words = static_cast<uint32_t>(reference.doc.tape[0]);
  Check(words == tape.wordCount, "the tapes differ in length");
  for (size_t i = 0; i < words; ++i) {
    const uint64_t want_word = reference.doc.tape[i], got_word = tape.words[i];
    const char type = static_cast<char>(want_word >> 56);
    if (type == 'l' || type == 'u' || type == 'd') {
      // A number: its kind, then its bits.
      Check(
          want_word == got_word && i + 1 < words && reference.doc.tape[i + 1] == tape.words[i + 1],
          "the tapes differ");
      ++i;
    } else if (type == '"') {
      Check(static_cast<char>(got_word >> 56) == '"', "the tapes differ");
      Check(TextAt(reference.doc.string_buf.get(), want_word) == TextAt(tape.texts.get(), got_word),
            "the texts differ");
    } else {
      Check(want_word == got_word, "the tapes differ");
    }
  }
  return 0;
}
