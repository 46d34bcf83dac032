#include "platform/json/parse.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/json/document.h"
#include "platform/json/parse_bounds.h"
#include "platform/json/stages.h"
#include "platform/json/tape_builder.h"
#include "platform/memory/large_pages.h"
#include "platform/memory/read_once.h"
#include "platform/text/unicode.h"

namespace orvex::platform::json {
namespace {

using memory::AdviseLargePages;

// Our own short words for the decoder's failures.
std::string Describe(Fault fault) {
  switch (fault) {
    case Fault::kEmpty:
      return "unexpected end of input";
    case Fault::kIncompleteContainer:
      return "unexpected end of input inside a list or an object";
    case Fault::kUnclosedString:
      return "unterminated string";
    case Fault::kTape:
      return "malformed structure (a comma, colon, bracket or key is missing or out of place)";
    case Fault::kDepth:
      return "values nested too deeply";
    case Fault::kString:
      return "invalid string (bad escape sequence or control character)";
    case Fault::kTrueAtom:
    case Fault::kFalseAtom:
    case Fault::kNullAtom:
      return "invalid literal (expected true, false or null)";
    case Fault::kNumber:
      return "invalid number";
    case Fault::kNumberOutOfRange:
      return "number out of range";
    case Fault::kTrailingContent:
      return "unexpected content after the value";
    case Fault::kUtf8:
      return "invalid UTF-8";
    case Fault::kIncorrectType:
      return "unexpected value";
    case Fault::kUnescapedChars:
      return "Within strings, some characters must be escaped, we found unescaped characters";
    case Fault::kCapacity:
      return "This parser can't support a document that big";
    case Fault::kOutOfMemory:
      return "Error allocating memory, we're most likely out of memory";
    default:
      return "unexpected failure of the decoder";
  }
}

Error Fail(Fault fault) {
  return Error("invalid JSON: " + Describe(fault));
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Walks the text in order, handing each run of valid UTF-8 to `valid` and each byte that is not
// part of valid UTF-8 to `bad`, both as (position, length).
template <class Valid, class Bad>
void WalkUtf8(std::string_view text, Valid&& valid, Bad&& bad) {
  size_t i = 0;
  while (i < text.size()) {
    // ASCII runs go in one step; only where a multi-byte sequence starts is it decoded.
    size_t j = i;
    while (j < text.size()) {
      if (static_cast<unsigned char>(text[j]) < 0x80) {
        ++j;
        continue;
      }
      text::Rune r = text::DecodeRune(text, j);
      if (r.code == text::kInvalidRune) break;
      j += r.size;
    }
    if (j > i) valid(i, j - i);
    if (j >= text.size()) break;
    bad(j);
    i = j + 1;
  }
}

// How long the text becomes once each byte that is not part of valid UTF-8 is replaced by
// U+FFFD, three bytes long.
size_t RepairedSize(std::string_view text) {
  size_t bad = 0;
  WalkUtf8(
      text, [](size_t, size_t) {}, [&](size_t) { ++bad; });
  return text.size() + 2 * bad;
}

// A text followed by the room that the decoder reads ahead into.
class PaddedText {
 public:
  explicit PaddedText(size_t size) : size_(size), data_(new char[size + kTextPadding]) {
    AdviseLargePages(data_.get(), size_ + kTextPadding);
    std::memset(data_.get() + size_, 0, kTextPadding);
  }
  char* data() { return data_.get(); }
  size_t size() const { return size_; }

 private:
  size_t size_;
  std::unique_ptr<char[]> data_;
};

// The tape and texts as built for a large text; for a small one copied to their exact size,
// so that many small answers held together cost what they hold.
std::shared_ptr<const Document> Keep(Tape tape, size_t textSize) {
  if (textSize >= (size_t{1} << 16)) {
    return std::make_shared<const Document>(std::move(tape.words), std::move(tape.texts));
  }
  auto words = std::make_unique_for_overwrite<uint64_t[]>(tape.wordCount);
  std::memcpy(words.get(), tape.words.get(), tape.wordCount * sizeof(uint64_t));
  auto texts = std::make_unique_for_overwrite<uint8_t[]>(std::max<size_t>(tape.textBytes, 1));
  if (tape.textBytes != 0) std::memcpy(texts.get(), tape.texts.get(), tape.textBytes);
  return std::make_shared<const Document>(std::move(words), std::move(texts));
}

}  // namespace

// Eight bytes at a time, in a 64-bit word.
size_t CountMarksInWords(const char* text, size_t size) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  // The high bit of each byte of `x` that is zero, and no other bit: the low seven bits of a
  // byte plus 0x7F carry into its high bit unless they are all zero, and the masks keep the
  // carry inside the byte, so no byte's sum reaches its neighbour.
  auto zeros = [](uint64_t x) { return ~(((x & kLow7) + kLow7) | x | kLow7); };
  size_t count = 0, i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t w;
    std::memcpy(&w, text + i, 8);
    // '[' and '{' differ in the bit 0x20 only: setting it leaves '{' for both.
    const uint64_t marks = zeros(w ^ (kOnes * ',')) | zeros(w ^ (kOnes * ':')) |
                           zeros((w | (kOnes * 0x20)) ^ (kOnes * '{'));
    count += static_cast<size_t>(std::popcount(marks));
  }
  for (; i < size; ++i) {
    const char c = text[i];
    count += c == ',' || c == ':' || c == '[' || c == '{';
  }
  return count;
}

size_t CountMarks(const char* text, size_t size) {
#if defined(__SSE2__)
  // Sixteen bytes at a time: each byte of `sums` counts the marks at its place, up to 255 steps
  // at a time (a match is -1, subtracted); the bytes are then added up into `count`.
  const __m128i comma = _mm_set1_epi8(','), colon = _mm_set1_epi8(':');
  const __m128i brace = _mm_set1_epi8('{'), bit = _mm_set1_epi8(0x20);
  size_t count = 0, i = 0;
  while (i + 16 <= size) {
    __m128i sums = _mm_setzero_si128();
    const size_t steps = std::min<size_t>((size - i) / 16, 255);
    for (size_t s = 0; s < steps; ++s, i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
      const __m128i marks =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, colon)),
                       _mm_cmpeq_epi8(_mm_or_si128(v, bit), brace));
      sums = _mm_sub_epi8(sums, marks);
    }
    const __m128i halves = _mm_sad_epu8(sums, _mm_setzero_si128());
    count += static_cast<size_t>(_mm_cvtsi128_si32(halves)) +
             static_cast<size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(halves, halves)));
  }
  return count + CountMarksInWords(text + i, size - i);
#else
  return CountMarksInWords(text, size);
#endif
}

namespace {

// The values of the text as the walk meets them: the first, and one after each ',', ':', '['
// and '{' that the first stage finds outside texts, except after a '[' or '{' that the next
// place closes (an empty list or object is one value). Byte by byte, as the first stage reads.
size_t CountValues(const char* text, size_t size) {
  size_t count = 1;
  Reading reading;
  uint8_t before = 0;  // the place before this one
  for (size_t i = 0; i < size; ++i) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    if (!reading.Read(c)) continue;
    if ((before == '[' && c == ']') || (before == '{' && c == '}')) --count;
    count += c == ',' || c == ':' || c == '[' || c == '{';
    before = c;
  }
  return count;
}

// The most values the text can hold, which bounds the memory that the tape takes (a few dozen
// bytes per value, far more than the text for a list of small numbers); `most` or more when it
// holds more than `most`. It is counted before any of that memory is taken: one more than the
// count of ',', ':', '[' and '{' anywhere will do while that is below `most`, and only a text
// that holds more of these signs is counted as the walk meets its values.
size_t MostValues(const char* text, size_t size, size_t most) {
  const size_t marks = CountMarks(text, size);
  if (marks < most) return marks + 1;
  return CountValues(text, size);
}

// Parses a text followed by the decoder's padding. With `consume`, the text's memory may be
// given back while the document is built.
Result<Value> ParsePadded(const char* text, size_t size, bool consume, const ParseBounds& bounds) {
  if (size > kMaxTextBytes) return Fail(Fault::kCapacity);
  const size_t values = MostValues(text, size, bounds.values);
  if (values > bounds.values) return Error(TooManyValuesCause(bounds.values));
  std::unique_ptr<Stages> stages = SystemStages();
  Tape tape;
  const Fault fault = BuildTape(*stages, reinterpret_cast<const uint8_t*>(text), size, values,
                                consume, tape, bounds.tape);
  if (fault != Fault::kNone) return Fail(fault);
  return Value(Keep(std::move(tape), size), Document::kRoot);
}

// Parses a text that is not valid UTF-8 from a repaired copy. The repaired size is known before
// any memory is taken for it, and it may be no larger than an answer. When `owner` holds the
// text, the part of it already copied is given back as the copy grows, and the rest once it is
// complete, so that the two are never held in full at once.
Result<Value> ParseRepaired(std::string_view text, std::string* owner, const ParseBounds& bounds) {
  const size_t size = RepairedSize(text);
  if (size > kMaxRepairedBytes) return Error(RepairedTooLargeCause());
  PaddedText repaired(size);
  char* out = repaired.data();
  memory::ReadOnce release(owner != nullptr ? text.data() : nullptr, text.size(),
                           bounds.tape.giveBackFrom, bounds.tape.giveBackUnit);
  WalkUtf8(
      text,
      [&](size_t at, size_t n) {
        std::memcpy(out, text.data() + at, n);
        out += n;
        release.Behind(text.data() + at + n);
      },
      [&](size_t at) {
        std::memcpy(out, kReplacement.data(), kReplacement.size());
        out += kReplacement.size();
        release.Behind(text.data() + at + 1);
      });
  if (owner != nullptr) *owner = std::string();
  return ParsePadded(repaired.data(), repaired.size(), true, bounds);
}

}  // namespace

Value::Kind KindOf(uint8_t first) {
  switch (first) {
    case '{':
      return Value::Kind::Object;
    case '[':
      return Value::Kind::List;
    case '"':
      return Value::Kind::String;
    case 't':
    case 'f':
      return Value::Kind::Bool;
    case 'n':
      return Value::Kind::Null;
    default:
      return Value::Kind::Number;
  }
}

std::string TooManyValuesCause(size_t most) {
  return "the answer holds too many values to read (more than " + std::to_string(most) + ")";
}

std::string RepairedTooLargeCause() {
  return "the answer is larger than 1 GiB once each byte that is not valid UTF-8 is replaced by "
         "U+FFFD";
}

Result<Value> Parse(std::string& text, const ParseBounds& bounds) {
  if (!ValidUtf8(text.data(), text.size())) return ParseRepaired(text, nullptr, bounds);
  // The decoder reads a little beyond the text; the spare room of the string serves for that
  // when it has enough, and is cleared so that what it reads there is white space.
  const size_t size = text.size();
  text.resize(size + kTextPadding, ' ');
  Result<Value> value = ParsePadded(text.data(), size, false, bounds);
  text.resize(size);
  return value;
}

Result<Value> ParseConsuming(std::string&& text, const ParseBounds& bounds) {
  if (!ValidUtf8(text.data(), text.size())) return ParseRepaired(text, &text, bounds);
  const size_t size = text.size();
  text.resize(size + kTextPadding, ' ');
  Result<Value> value = ParsePadded(text.data(), size, true, bounds);
  text = std::string();
  return value;
}

Result<Value> Parse(std::string_view text, const ParseBounds& bounds) {
  if (!ValidUtf8(text.data(), text.size())) return ParseRepaired(text, nullptr, bounds);
  PaddedText copy(text.size());
  std::memcpy(copy.data(), text.data(), text.size());
  return ParsePadded(copy.data(), copy.size(), true, bounds);
}

Result<Outline> Check(std::string& text, const ParseBounds& bounds) {
  const size_t size = text.size();
  // A text that is not valid UTF-8 is checked as it stands, not from a repaired copy: every byte
  // that would be replaced, and every byte that would replace it, stands above 0x7F, which is all
  // the first stage and the readers see of it. The portable stages read it without checking its
  // UTF-8 again.
  const bool valid = ValidUtf8(text.data(), size);
  if (valid && size > kMaxTextBytes) return Fail(Fault::kCapacity);
  if (!valid && RepairedSize(text) > kMaxRepairedBytes) return Error(RepairedTooLargeCause());
  if (MostValues(text.data(), size, bounds.values) > bounds.values) {
    return Error(TooManyValuesCause(bounds.values));
  }
  std::unique_ptr<Stages> stages = valid ? SystemStages() : PortableStages();
  text.resize(size + kTextPadding, ' ');
  CheckedShape shape;
  const Fault fault =
      CheckTape(*stages, reinterpret_cast<const uint8_t*>(text.data()), size, shape, bounds.tape);
  text.resize(size);
  if (fault != Fault::kNone) return Fail(fault);
  Outline outline{KindOf(shape.root), std::nullopt};
  if (shape.firstItemNotObjectOrNull != 0)
    outline.otherItem = KindOf(shape.firstItemNotObjectOrNull);
  return outline;
}

Result<Value> Parse(std::string_view text) {
  return Parse(text, ParseBounds{});
}

Result<Value> Parse(std::string& text) {
  return Parse(text, ParseBounds{});
}

Result<Value> ParseConsuming(std::string&& text) {
  return ParseConsuming(std::move(text), ParseBounds{});
}

Result<Outline> Check(std::string& text) {
  return Check(text, ParseBounds{});
}

}  // namespace orvex::platform::json
