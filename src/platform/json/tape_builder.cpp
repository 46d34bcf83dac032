#include "platform/json/tape_builder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/memory/large_pages.h"

// The builder leans on the decoder's internals: the parser implementation's structural index,
// its string and number readers, the tape word layout that its document reads, and its depth
// limit. Those are no stable interface, so the version is pinned. On an upgrade, re-read them in
// the new release (dom_parser_implementation, the tape writer and tape_type of its second
// stage), then run the tape builder's differential tests and its fuzz target before moving the
// pin.
static_assert(simdjson::SIMDJSON_VERSION_MAJOR == 3 && simdjson::SIMDJSON_VERSION_MINOR == 0 &&
                  simdjson::SIMDJSON_VERSION_REVISION == 1,
              "the tape builder is written against simdjson 3.0.1");

namespace orvex::platform::json {
namespace {

namespace impl = simdjson::builtin;
using simdjson::error_code;

constexpr size_t kLargeText = size_t{8} << 20;
// How far the reading position moves between two looks at what can be given back.
constexpr uint32_t kReleaseStep = uint32_t{1} << 16;
constexpr uintptr_t kReleaseUnit = uintptr_t{2} << 20;
// Containers nested this deep fail, as in the decoder's own second stage.
constexpr size_t kMaxDepth = simdjson::DEFAULT_MAX_DEPTH;

// Gives back a buffer's pages behind a position that only moves forward, in whole units.
class FrontRelease {
 public:
  FrontRelease() = default;
  FrontRelease(const void* base, size_t size)
      : from_(reinterpret_cast<uintptr_t>(base)), end_(from_ + size) {}
  void Upto(const void* position) {
    uintptr_t to = std::min(reinterpret_cast<uintptr_t>(position), end_) & ~(kReleaseUnit - 1);
    if (from_ == 0 || to <= from_) return;
    memory::GiveBackPages(reinterpret_cast<void*>(from_), to - from_);
    from_ = to;
  }

 private:
  uintptr_t from_ = 0;
  uintptr_t end_ = 0;
};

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

// Four hexadecimal digits, or false.
bool Hex4(const uint8_t* at, uint32_t& out) {
  out = 0;
  for (int i = 0; i < 4; ++i) {
    const uint8_t c = at[i];
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
      digit = (c | 0x20) - 'a' + 10;
    } else {
      return false;
    }
    out = out << 4 | digit;
  }
  return true;
}

uint8_t* PutUtf8(uint32_t code, uint8_t* out) {
  if (code < 0x80) {
    *out++ = static_cast<uint8_t>(code);
  } else if (code < 0x800) {
    *out++ = static_cast<uint8_t>(0xC0 | code >> 6);
    *out++ = static_cast<uint8_t>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out++ = static_cast<uint8_t>(0xE0 | code >> 12);
    *out++ = static_cast<uint8_t>(0x80 | (code >> 6 & 0x3F));
    *out++ = static_cast<uint8_t>(0x80 | (code & 0x3F));
  } else {
    *out++ = static_cast<uint8_t>(0xF0 | code >> 18);
    *out++ = static_cast<uint8_t>(0x80 | (code >> 12 & 0x3F));
    *out++ = static_cast<uint8_t>(0x80 | (code >> 6 & 0x3F));
    *out++ = static_cast<uint8_t>(0x80 | (code & 0x3F));
  }
  return out;
}

// A text from just after its opening quote, read as the decoder's own string reader reads it
// except that the escape of half a surrogate pair (U+D800 to U+DFFF) without its other half
// becomes U+FFFD, as a byte that is not valid UTF-8 does: one cut text does not fail the whole
// answer. For the texts that reader refuses; returns the end of what was written, or nullptr
// for a bad escape. The text's closing quote and the padding after it stop every look ahead.
uint8_t* ReadTextLeniently(const uint8_t* in, uint8_t* out) {
  for (;;) {
    const uint8_t c = *in;
    if (c == '"') return out;
    if (c != '\\') {
      *out++ = c;
      ++in;
      continue;
    }
    uint32_t code = 0;
    switch (in[1]) {
      case '"':
      case '\\':
      case '/':
        *out++ = in[1];
        in += 2;
        continue;
      case 'b':
        *out++ = '\b';
        in += 2;
        continue;
      case 'f':
        *out++ = '\f';
        in += 2;
        continue;
      case 'n':
        *out++ = '\n';
        in += 2;
        continue;
      case 'r':
        *out++ = '\r';
        in += 2;
        continue;
      case 't':
        *out++ = '\t';
        in += 2;
        continue;
      case 'u':
        if (!Hex4(in + 2, code)) return nullptr;
        in += 6;
        break;
      default:
        return nullptr;
    }
    uint32_t low = 0;
    if (code >= 0xD800 && code <= 0xDBFF && in[0] == '\\' && in[1] == 'u' && Hex4(in + 2, low) &&
        low >= 0xDC00 && low <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      in += 6;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    out = PutUtf8(code, out);
  }
}

class Builder {
 public:
  Builder(simdjson::internal::dom_parser_implementation& parser, const uint8_t* text, size_t size,
          Tape& out)
      : parser_(parser),
        text_(text),
        size_(size),
        index_(parser.structural_indexes.get()),
        count_(parser.n_structural_indexes),
        tape_(out.words.get()),
        texts_(out.texts.get()) {}

  void GiveBack() {
    textRelease_ = FrontRelease(text_, size_);
    indexRelease_ = FrontRelease(index_, size_t{count_} * sizeof(uint32_t));
    releaseAt_ = kReleaseStep;
  }

  error_code Walk();

  size_t words() const { return nextWord_; }
  size_t text_bytes() const { return static_cast<size_t>(textAt_ - texts_); }

 private:
  struct Open {
    uint32_t word;   // its start word
    uint32_t count;  // members or items so far
    bool list;
  };

  const uint8_t* Advance() {
    if (next_ == releaseAt_) Release();
    return text_ + index_[next_++];
  }
  const uint8_t* Peek() const { return text_ + index_[next_]; }
  size_t RemainingFrom(const uint8_t* at) const { return size_ - static_cast<size_t>(at - text_); }

  void Append(char type, uint64_t payload) {
    tape_[nextWord_++] = payload | (uint64_t{static_cast<uint8_t>(type)} << 56);
  }
  error_code ReadNumber(const uint8_t* at) {
    NumberWriter writer{tape_ + nextWord_};
    error_code e = impl::numberparsing::parse_number(at, writer);
    if (e == simdjson::SUCCESS) nextWord_ = static_cast<size_t>(writer.at - tape_);
    return e;
  }

  void Release() {
    releaseAt_ += kReleaseStep;
    if (next_ == 0) return;
    textRelease_.Upto(text_ + index_[next_ - 1]);
    indexRelease_.Upto(index_ + next_ - 1);
  }

  error_code Start(bool list) {
    // The root counts as a level of its own.
    if (open_.size() + 1 >= kMaxDepth) return simdjson::DEPTH_ERROR;
    open_.push_back(Open{static_cast<uint32_t>(nextWord_), 0, list});
    ++nextWord_;  // the start word is written when the container ends
    return simdjson::SUCCESS;
  }
  void End(char start, char end) {
    const Open& o = open_.back();
    Append(end, o.word);
    const uint64_t count = std::min<uint32_t>(o.count, 0xFFFFFF);
    tape_[o.word] = (uint64_t{static_cast<uint8_t>(start)} << 56) | (count << 32) | nextWord_;
  }
  void Empty(char start, char end) {
    const size_t at = nextWord_;
    Append(start, at + 2);
    Append(end, at);
  }

  error_code String(const uint8_t* at);
  error_code Number(const uint8_t* at);
  error_code LongInteger(const uint8_t* at);
  error_code Primitive(const uint8_t* at, bool root);
  enum class Next { Done, Object, List };
  error_code Value(const uint8_t* at, bool root, Next& next);

  simdjson::internal::dom_parser_implementation& parser_;
  const uint8_t* text_;
  size_t size_;
  const uint32_t* index_;
  uint32_t count_;
  uint32_t next_ = 0;
  uint64_t* tape_;
  size_t nextWord_ = 0;
  uint8_t* texts_;
  uint8_t* textAt_ = texts_;
  std::vector<Open> open_;
  uint32_t releaseAt_ = UINT32_MAX;  // nothing is given back unless asked
  FrontRelease textRelease_;
  FrontRelease indexRelease_;
};

error_code Builder::String(const uint8_t* at) {
  Append('"', static_cast<uint64_t>(textAt_ - texts_));
  uint8_t* start = textAt_ + sizeof(uint32_t);
  uint8_t* end = parser_.parse_string(at + 1, start);
  if (end == nullptr) end = ReadTextLeniently(at + 1, start);
  if (end == nullptr) return simdjson::STRING_ERROR;
  const uint32_t length = static_cast<uint32_t>(end - start);
  std::memcpy(textAt_, &length, sizeof length);
  *end = 0;
  textAt_ = end + 1;
  return simdjson::SUCCESS;
}

// A whole number of 19 digits or more that no 64-bit integer holds is read as the same digits
// followed by ".0", that is as the nearest double.
error_code Builder::LongInteger(const uint8_t* at) {
  const uint8_t* p = at + (*at == '-' ? 1 : 0);
  const uint8_t* digits = p;
  while (*p >= '0' && *p <= '9') ++p;
  const size_t count = static_cast<size_t>(p - digits);
  if (count < 19 || *p == '.' || *p == 'e' || *p == 'E') return simdjson::NUMBER_ERROR;
  const size_t length = static_cast<size_t>(p - at);
  std::vector<uint8_t> widened(length + 3 + simdjson::SIMDJSON_PADDING, ' ');
  std::memcpy(widened.data(), at, length);
  std::memcpy(widened.data() + length, ".0", 2);
  widened[length + 2] = *p;  // what follows decides whether the number ends cleanly
  return ReadNumber(widened.data());
}

error_code Builder::Number(const uint8_t* at) {
  error_code e = ReadNumber(at);
  return e == simdjson::NUMBER_ERROR ? LongInteger(at) : e;
}

// A text, literal or number. A value alone at the root is checked against the end of the text:
// a literal must end with it, and a number is read from a copy ended by white space, as
// whatever pads the text must not count as part of it.
error_code Builder::Primitive(const uint8_t* at, bool root) {
  namespace atoms = impl::atomparsing;
  const size_t left = RemainingFrom(at);
  switch (*at) {
    case '"':
      return String(at);
    case 't':
      if (!(root ? atoms::is_valid_true_atom(at, left) : atoms::is_valid_true_atom(at))) {
        return simdjson::T_ATOM_ERROR;
      }
      Append('t', 0);
      return simdjson::SUCCESS;
    case 'f':
      if (!(root ? atoms::is_valid_false_atom(at, left) : atoms::is_valid_false_atom(at))) {
        return simdjson::F_ATOM_ERROR;
      }
      Append('f', 0);
      return simdjson::SUCCESS;
    case 'n':
      if (!(root ? atoms::is_valid_null_atom(at, left) : atoms::is_valid_null_atom(at))) {
        return simdjson::N_ATOM_ERROR;
      }
      Append('n', 0);
      return simdjson::SUCCESS;
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9': {
      if (!root) return Number(at);
      std::vector<uint8_t> copy(left + simdjson::SIMDJSON_PADDING, ' ');
      std::memcpy(copy.data(), at, left);
      return Number(copy.data());
    }
    default:
      return simdjson::TAPE_ERROR;
  }
}

// A value where one is expected: an empty object or list and a primitive are written whole;
// an object or list with members is left for the walk to begin.
error_code Builder::Value(const uint8_t* at, bool root, Next& next) {
  next = Next::Done;
  switch (*at) {
    case '{':
      if (*Peek() != '}') {
        next = Next::Object;
        return simdjson::SUCCESS;
      }
      Advance();
      Empty('{', '}');
      return simdjson::SUCCESS;
    case '[':
      if (*Peek() != ']') {
        next = Next::List;
        return simdjson::SUCCESS;
      }
      Advance();
      Empty('[', ']');
      return simdjson::SUCCESS;
    default:
      return Primitive(at, root);
  }
}

// The walk of the decoder's own second stage: every container is closed, keys are texts
// followed by a colon, members and items are separated by commas, and one value fills the text.
error_code Builder::Walk() {
  if (count_ == 0) return simdjson::EMPTY;
  error_code e = simdjson::SUCCESS;
  const uint8_t* value;
  Next next;
  ++nextWord_;  // the root word, written at the end
  value = Advance();
  // A text that opens a container must close one last.
  if (*value == '{' && text_[index_[count_ - 1]] != '}') return simdjson::TAPE_ERROR;
  if (*value == '[' && text_[index_[count_ - 1]] != ']') return simdjson::TAPE_ERROR;
  if ((e = Value(value, true, next))) return e;
  if (next == Next::Object) goto object_begin;
  if (next == Next::List) goto array_begin;
  goto document_end;

object_begin:
  if ((e = Start(false))) return e;
  value = Advance();
  if (*value != '"') return simdjson::TAPE_ERROR;
  ++open_.back().count;
  if ((e = String(value))) return e;

object_field:
  if (*Advance() != ':') return simdjson::TAPE_ERROR;
  if ((e = Value(Advance(), false, next))) return e;
  if (next == Next::Object) goto object_begin;
  if (next == Next::List) goto array_begin;

object_continue:
  switch (*Advance()) {
    case ',':
      ++open_.back().count;
      value = Advance();
      if (*value != '"') return simdjson::TAPE_ERROR;
      if ((e = String(value))) return e;
      goto object_field;
    case '}':
      End('{', '}');
      goto scope_end;
    default:
      return simdjson::TAPE_ERROR;
  }

scope_end:
  open_.pop_back();
  if (open_.empty()) goto document_end;
  if (open_.back().list) goto array_continue;
  goto object_continue;

array_begin:
  if ((e = Start(true))) return e;
  ++open_.back().count;

array_value:
  if ((e = Value(Advance(), false, next))) return e;
  if (next == Next::Object) goto object_begin;
  if (next == Next::List) goto array_begin;

array_continue:
  switch (*Advance()) {
    case ',':
      ++open_.back().count;
      goto array_value;
    case ']':
      End('[', ']');
      goto scope_end;
    default:
      return simdjson::TAPE_ERROR;
  }

document_end:
  Append('r', 0);
  tape_[0] = (uint64_t{'r'} << 56) | nextWord_;
  if (next_ != count_) return simdjson::TAPE_ERROR;
  return simdjson::SUCCESS;
}

}  // namespace

error_code BuildTape(simdjson::internal::dom_parser_implementation& parser, const uint8_t* text,
                     size_t size, bool give_back_text, Tape& out) {
  const size_t structurals = parser.n_structural_indexes;
  // Every value takes at most two words and starts at a structural character; a text takes its
  // length, its bytes and a terminating zero, and the string reader may write a little beyond.
  const size_t words = 2 * structurals + 4;
  const size_t texts = size + 3 * structurals + simdjson::SIMDJSON_PADDING + 8;
  out.words = std::make_unique_for_overwrite<uint64_t[]>(words);
  out.texts = std::make_unique_for_overwrite<uint8_t[]>(texts);
  if (size >= kLargeText) {
    memory::AdviseLargePages(out.words.get(), words * sizeof(uint64_t));
    memory::AdviseLargePages(out.texts.get(), texts);
  }
  Builder builder(parser, text, size, out);
  if (give_back_text && size >= kLargeText) builder.GiveBack();
  error_code e = builder.Walk();
  out.wordCount = builder.words();
  out.textBytes = builder.text_bytes();
  return e;
}

}  // namespace orvex::platform::json
