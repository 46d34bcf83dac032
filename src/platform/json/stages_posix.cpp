// The decoding stages on systems with the vectorised decoder.
#include <algorithm>
#include <cstring>

#include "platform/json/simdjson_stages.h"
#include "platform/memory/large_pages.h"

// These stages lean on the decoder's internals: the parser implementation's structural index,
// its string and number readers, the tape word layout that its document reads, and its depth
// limit. Those are no stable interface, so the version is pinned. On an upgrade, re-read them in
// the new release (dom_parser_implementation, the tape writer and tape_type of its second
// stage), then run the tape builder's differential tests and its fuzz target before moving the
// pin.
static_assert(simdjson::SIMDJSON_VERSION_MAJOR == 3 && simdjson::SIMDJSON_VERSION_MINOR == 0 &&
                  simdjson::SIMDJSON_VERSION_REVISION == 1,
              "the decoding stages are written against simdjson 3.0.1");

namespace orvex::platform::json {
namespace {

static_assert(kTextPadding == simdjson::SIMDJSON_PADDING);
static_assert(kMaxDepth == simdjson::DEFAULT_MAX_DEPTH);
static_assert(kMaxTextBytes == simdjson::SIMDJSON_MAXSIZE_BYTES);

// Where the decoder's number reader writes a number: its kind word, then its bits. The reader
// copies it for its slow path and then skips what the copy wrote.
struct NumberWriter {
  uint64_t* at;
  void Put(char type, const void* bits) {
    at[0] = uint64_t{static_cast<uint8_t>(type)} << 56;
    std::memcpy(&at[1], bits, sizeof(uint64_t));
    at += 2;
  }
  void append_s64(int64_t v) { Put('l', &v); }
  void append_u64(uint64_t v) { Put('u', &v); }
  void append_double(double v) { Put('d', &v); }
  void skip_double() { at += 2; }
};

}  // namespace

Fault FaultOf(simdjson::error_code code) {
  switch (code) {
    case simdjson::SUCCESS:
      return Fault::kNone;
    case simdjson::EMPTY:
      return Fault::kEmpty;
    case simdjson::TAPE_ERROR:
      return Fault::kTape;
    case simdjson::DEPTH_ERROR:
      return Fault::kDepth;
    case simdjson::STRING_ERROR:
      return Fault::kString;
    case simdjson::T_ATOM_ERROR:
      return Fault::kTrueAtom;
    case simdjson::F_ATOM_ERROR:
      return Fault::kFalseAtom;
    case simdjson::N_ATOM_ERROR:
      return Fault::kNullAtom;
    case simdjson::NUMBER_ERROR:
      return Fault::kNumber;
    case simdjson::NUMBER_OUT_OF_RANGE:
      return Fault::kNumberOutOfRange;
    case simdjson::UNCLOSED_STRING:
      return Fault::kUnclosedString;
    case simdjson::UNESCAPED_CHARS:
      return Fault::kUnescapedChars;
    case simdjson::UTF8_ERROR:
      return Fault::kUtf8;
    case simdjson::INCOMPLETE_ARRAY_OR_OBJECT:
      return Fault::kIncompleteContainer;
    case simdjson::TRAILING_CONTENT:
      return Fault::kTrailingContent;
    case simdjson::INCORRECT_TYPE:
      return Fault::kIncorrectType;
    case simdjson::CAPACITY:
      return Fault::kCapacity;
    case simdjson::MEMALLOC:
      return Fault::kOutOfMemory;
    default:
      return Fault::kOther;
  }
}

Fault SimdjsonStages::Index(const uint8_t* text, size_t size) {
  if (size > simdjson::SIMDJSON_MAXSIZE_BYTES) return Fault::kCapacity;
  // The index is kept for the next call, and grows only for a longer text.
  if (capacity_ == 0 || size > capacity_) {
    capacity_ = 0;
    const size_t capacity = std::max<size_t>(size, 64);
    if (auto e = parser_.allocate(capacity)) return FaultOf(e);
    capacity_ = capacity;
    if (size >= (size_t{8} << 20)) {
      memory::AdviseLargePages(parser_.implementation->structural_indexes.get(),
                               size * sizeof(uint32_t));
    }
  }
  return FaultOf(parser_.implementation->stage1(text, size, simdjson::stage1_mode::regular));
}

const uint32_t* SimdjsonStages::Places() const {
  return parser_.implementation->structural_indexes.get();
}

uint32_t SimdjsonStages::Count() const {
  return parser_.implementation->n_structural_indexes;
}

uint8_t* SimdjsonStages::ReadString(const uint8_t* src, uint8_t* dst) const {
  return parser_.implementation->parse_string(src, dst);
}

Fault SimdjsonStages::ReadNumber(const uint8_t* src, uint64_t** at) const {
  NumberWriter writer{*at};
  simdjson::error_code e = simdjson::builtin::numberparsing::parse_number(src, writer);
  if (e == simdjson::SUCCESS) *at = writer.at;
  return FaultOf(e);
}

std::unique_ptr<Stages> SystemStages() {
  return std::make_unique<SimdjsonStages>();
}

bool ValidUtf8(const char* text, size_t size) {
  return simdjson::validate_utf8(text, size);
}

}  // namespace orvex::platform::json
