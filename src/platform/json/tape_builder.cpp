#include "platform/json/tape_builder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/memory/large_pages.h"

namespace orvex::platform::json {
namespace {

using error_code = Fault;

// A text at least this large is advised onto large pages.
constexpr size_t kLargeText = size_t{8} << 20;
// The most digits of a whole number that is copied to be read as a double.
constexpr size_t kLongestWidened = 4096;

// Gives back a buffer's pages behind a position that only moves forward, in whole units.
class FrontRelease {
 public:
  FrontRelease() = default;
  FrontRelease(const void* base, size_t size, size_t unit)
      : from_(reinterpret_cast<uintptr_t>(base)), end_(from_ + size), unit_(unit) {}
  void Upto(const void* position) {
    uintptr_t to = std::min(reinterpret_cast<uintptr_t>(position), end_) & ~(unit_ - 1);
    if (from_ == 0 || to <= from_) return;
    memory::GiveBackPages(reinterpret_cast<void*>(from_), to - from_);
    from_ = to;
  }

 private:
  uintptr_t from_ = 0;
  uintptr_t end_ = 0;
  uintptr_t unit_ = 1;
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

// Where a text read leniently goes: its bytes and code points written out, or, for a text that is
// only checked, nowhere.
struct WrittenText {
  uint8_t* at;
  void Put(uint8_t c) { *at++ = c; }
  void Put(uint32_t code) { at = PutUtf8(code, at); }
};
struct CheckedText {
  void Put(uint8_t) {}
  void Put(uint32_t) {}
};

// A text from just after its opening quote, read as the decoder's own string reader reads it
// except that the escape of half a surrogate pair (U+D800 to U+DFFF) without its other half
// becomes U+FFFD, as a byte that is not valid UTF-8 does: one cut text does not fail the whole
// answer. For the texts that reader refuses, for very long texts, and for texts only checked;
// returns false for a bad escape. The text's closing quote and the padding after it stop every
// look ahead. `every` is shown the reading position before each character.
template <class Out, class Every>
bool ReadTextLeniently(const uint8_t* in, Out& out, Every&& every) {
  for (;;) {
    every(in);
    const uint8_t c = *in;
    if (c == '"') return true;
    if (c != '\\') {
      out.Put(c);
      ++in;
      continue;
    }
    uint32_t code = 0;
    switch (in[1]) {
      case '"':
      case '\\':
      case '/':
        out.Put(in[1]);
        in += 2;
        continue;
      case 'b':
        out.Put(uint8_t{'\b'});
        in += 2;
        continue;
      case 'f':
        out.Put(uint8_t{'\f'});
        in += 2;
        continue;
      case 'n':
        out.Put(uint8_t{'\n'});
        in += 2;
        continue;
      case 'r':
        out.Put(uint8_t{'\r'});
        in += 2;
        continue;
      case 't':
        out.Put(uint8_t{'\t'});
        in += 2;
        continue;
      case 'u':
        if (!Hex4(in + 2, code)) return false;
        in += 6;
        break;
      default:
        return false;
    }
    uint32_t low = 0;
    if (code >= 0xD800 && code <= 0xDBFF && in[0] == '\\' && in[1] == 'u' && Hex4(in + 2, low) &&
        low >= 0xDC00 && low <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      in += 6;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    out.Put(code);
  }
}

// The same written out at `out`: the end of what was written, or nullptr for a bad escape.
template <class Every>
uint8_t* ReadTextLeniently(const uint8_t* in, uint8_t* out, Every&& every) {
  WrittenText text{out};
  return ReadTextLeniently(in, text, std::forward<Every>(every)) ? text.at : nullptr;
}

// The places of a text, a window at a time. Each window starts at a place of the text (or at its
// start), where no text value is open, and ends where none is open either; all of its places but
// the last are handed over, and the next window starts at that last one, whose value the window
// may have cut off. The first stage so finds in a window the places it finds there in the whole
// text. A window that ends inside a text value ends before its opening quote instead, and one
// that holds fewer than two places grows. Where the first stage finds a fault in a window, the
// rest of the text is read byte by byte as the first stage reads, for the fault that it would
// find first in the whole rest.
//
// Bounded windows never grow past their size, for a text that is only checked: where a window
// would grow, it holds its first place alone and ends at the next one, which is found by reading
// on byte by byte as the first stage reads.
class Windows {
 public:
  Windows(Stages& stages, const uint8_t* text, size_t size, size_t window, bool bounded)
      : stages_(stages),
        text_(text),
        size_(size),
        window_(std::max<size_t>(window, 1)),
        bounded_(bounded) {}

  // Indexes the window that starts at `from`, 0 or a place.
  Fault Load(size_t from);
  // Indexes the window after this one.
  Fault Next() { return Load(base_ + places_[count_]); }

  bool last() const { return last_; }
  size_t base() const { return base_; }
  const uint32_t* places() const { return places_; }
  uint32_t count() const { return count_; }
  // In the last window: the byte at the text's last place.
  uint8_t last_byte() const { return lastByte_; }

 private:
  size_t Cut(size_t lowest, size_t end) const;
  bool Unescaped(size_t from, size_t at) const;
  size_t OpeningQuote(size_t from, size_t end) const;
  size_t TextEnd(size_t open) const;
  Fault Lone(size_t from);
  Fault RestFault(size_t from, Fault window) const;

  Stages& stages_;
  const uint8_t* text_;
  size_t size_;
  size_t window_;
  bool bounded_;
  // The places of a window of one place: it, the next one, and after the last, what follows
  // the places of a last window.
  uint32_t lone_[4] = {};
  size_t base_ = 0;
  const uint32_t* places_ = nullptr;
  uint32_t count_ = 0;
  bool last_ = false;
  uint8_t lastByte_ = 0;
};

// How far back from a window's intended end a quote that opens a text is looked for.
constexpr size_t kCutLookBack = 4096;

// Where a window that should end after `lowest` and at about `end` ends: just before a quote
// that follows a ',', ':', '[' or '{' (white space between), near `end`: outside texts, that is
// the opening quote of a key or value, and a window that ends there has no text open. Without
// one, at `end` moved back off the continuation bytes of a UTF-8 character, so that the window
// ends a character; a text still open there is found by the first stage.
size_t Windows::Cut(size_t lowest, size_t end) const {
  const size_t stop = end - std::min(kCutLookBack, end - lowest);
  for (size_t i = end; i > stop; --i) {
    if (text_[i] != '"') continue;
    size_t j = i - 1;
    while (j > lowest && IsSpace(text_[j])) --j;
    const uint8_t c = text_[j];
    if (c == ',' || c == ':' || c == '[' || c == '{') return i;
  }
  for (int k = 0; k < 3 && end > lowest + 1 && (text_[end] & 0xC0) == 0x80; ++k) --end;
  return end;
}

// Whether no backslash escapes the byte at `at`, with nothing but `from` and what follows it
// read: an even run of backslashes stands before it.
bool Windows::Unescaped(size_t from, size_t at) const {
  size_t run = 0;
  while (at - run > from && text_[at - run - 1] == '\\') ++run;
  return run % 2 == 0;
}

// The opening quote of the text value still open at `end`, in a window that starts at `from`
// outside any: the last quote before `end` that no backslash escapes. `from` when there is none.
size_t Windows::OpeningQuote(size_t from, size_t end) const {
  for (size_t i = end; i-- > from;) {
    if (text_[i] == '"' && Unescaped(from, i)) return i;
  }
  return from;
}

// Just after the quote that closes the text value opened at `open`; the text's size when none
// does.
size_t Windows::TextEnd(size_t open) const {
  for (size_t i = open + 1; i < size_;) {
    const void* quote = std::memchr(text_ + i, '"', size_ - i);
    if (quote == nullptr) break;
    const size_t at = static_cast<size_t>(static_cast<const uint8_t*>(quote) - text_);
    if (Unescaped(open, at)) return at + 1;
    i = at + 1;
  }
  return size_;
}

Fault Windows::Load(size_t from) {
  base_ = from;
  count_ = 0;
  const size_t rest = size_ - from;
  size_t want = window_;  // how long the window should be
  size_t least = 0;       // and what it must hold at least
  for (;;) {
    if (want >= rest) {
      // The rest of the text, as the first stage reads a whole text.
      last_ = true;
      const Fault fault = stages_.Index(text_ + from, rest);
      if (fault != Fault::kNone) return fault;
      places_ = stages_.Places();
      count_ = stages_.Count();
      lastByte_ = text_[from + places_[count_ - 1]];
      return Fault::kNone;
    }
    size_t end = Cut(from + std::max(least, want / 2), from + want);
    Fault fault = stages_.Index(text_ + from, end - from);
    if (fault == Fault::kUnclosedString) {
      const size_t open = OpeningQuote(from, end);
      if (open > from) fault = stages_.Index(text_ + from, open - from);
      if (open == from || (fault == Fault::kNone && stages_.Count() < 2)) {
        if (bounded_) return Lone(from);
        // Little but that text: the window grows to hold all of it.
        least = TextEnd(open) - from;
        want = least < rest - window_ ? least + window_ : rest;
        continue;
      }
    }
    if (fault == Fault::kNone && stages_.Count() >= 2) {
      last_ = false;
      places_ = stages_.Places();
      count_ = stages_.Count() - 1;
      return Fault::kNone;
    }
    if (fault == Fault::kNone || fault == Fault::kEmpty || fault == Fault::kUnclosedString) {
      if (bounded_) return Lone(from);
      least = want;
      want = want > rest / 2 ? rest : 2 * want;
    } else if (fault == Fault::kUtf8) {
      // A text whose UTF-8 the stages check is valid UTF-8: a window that is not was cut
      // inside a character, which a window that grows holds whole.
      if (bounded_) return Lone(from);
      least = want;
      want = want > rest / 2 ? rest : 2 * want;
    } else {
      // Any other fault is one of the whole text: the rest of it is read byte by byte for the
      // fault that the first stage finds first there, without an index as long as the rest.
      return RestFault(from, fault);
    }
  }
}

// The window that holds only the first place at or after `from` (a place, or the text's start),
// ended at the place after it however far that lies.
Fault Windows::Lone(size_t from) {
  size_t first = from;
  while (first < size_ && IsSpace(text_[first])) ++first;
  if (first == size_) return Fault::kEmpty;
  Reading reading;
  reading.Read(text_[first]);
  size_t next = first + 1;
  for (; next < size_; ++next) {
    const uint8_t c = text_[next];
    // Inside a text, on to the next byte that may end it or be a fault.
    if (reading.inText && c != '"' && c != '\\' && c >= 0x20 && !reading.escaped) continue;
    if (reading.Read(c)) break;
  }
  base_ = from;
  places_ = lone_;
  count_ = 1;
  lone_[0] = static_cast<uint32_t>(first - from);
  if (next == size_) {
    // The last window: as the first stage reads the rest of the text.
    if (const Fault fault = reading.Outcome(); fault != Fault::kNone) return fault;
    last_ = true;
    lone_[1] = lone_[2] = static_cast<uint32_t>(size_ - from);
    lone_[3] = 0;
    lastByte_ = text_[first];
    return Fault::kNone;
  }
  if (reading.control) return RestFault(from, Fault::kUnescapedChars);
  last_ = false;
  lone_[1] = static_cast<uint32_t>(next - from);
  return Fault::kNone;
}

// The fault that the first stage finds in the text from `from` (a place, or the text's start)
// to its end, where it found `window` in a window that starts there.
Fault Windows::RestFault(size_t from, Fault window) const {
  Reading reading;
  for (size_t i = from; i < size_; ++i) reading.Read(text_[i]);
  const Fault fault = reading.Outcome();
  return fault != Fault::kNone ? fault : window;
}

// The walk over a text's places. With kCheck, the text is only checked: nothing is written,
// texts are read without a copy, and the windows are bounded, so that the memory it takes does not
// grow with the text.
template <bool kCheck>
class Builder {
 public:
  Builder(Stages& stages, const uint8_t* text, size_t size, const TapeBounds& bounds,
          uint64_t* tape, uint8_t* texts)
      : stages_(stages),
        text_(text),
        size_(size),
        bounds_(bounds),
        windows_(stages, text, size, bounds.window, kCheck),
        tape_(tape),
        texts_(texts) {}

  void GiveBack() {
    textRelease_ = FrontRelease(text_, size_, bounds_.giveBackUnit);
    giveBack_ = true;
  }

  error_code Build();

  size_t words() const { return nextWord_; }
  size_t text_bytes() const { return static_cast<size_t>(textAt_ - texts_); }
  Sketch sketch() const { return Sketch{root_, otherItem_}; }

 private:
  struct Open {
    uint32_t word;   // its start word
    uint32_t count;  // members or items so far
    bool list;
  };

  void TakeWindow() {
    base_ = text_ + windows_.base();
    index_ = windows_.places();
    count_ = windows_.count();
    next_ = 0;
  }
  // Moves on to the next window; false when the first stage finds a fault there.
  bool NextWindow() {
    if (error_code e = windows_.Next(); e != Fault::kNone) {
      // The walk reads what follows the text from here on.
      windowFault_ = e;
      pastEnd_ = static_cast<uint32_t>(size_);
      base_ = text_;
      index_ = &pastEnd_;
      count_ = 0;
      next_ = 0;
      return false;
    }
    TakeWindow();
    if (giveBack_) textRelease_.Upto(base_);
    return true;
  }
  const uint8_t* Advance() {
    if (next_ == count_ && (windowFault_ != Fault::kNone || !windows_.last())) {
      if (windowFault_ != Fault::kNone || !NextWindow()) return text_ + size_;
    }
    return base_ + index_[next_++];
  }
  // The place after the last one read; at the end of a window, the first place of the next.
  const uint8_t* Peek() const { return base_ + index_[next_]; }
  size_t RemainingFrom(const uint8_t* at) const { return size_ - static_cast<size_t>(at - text_); }

  void Append(char type, uint64_t payload) {
    if constexpr (!kCheck) {
      tape_[nextWord_++] = payload | (uint64_t{static_cast<uint8_t>(type)} << 56);
    }
  }
  error_code ReadNumber(const uint8_t* at) {
    if constexpr (kCheck) {
      uint64_t* words = scratch_;
      return stages_.ReadNumber(at, &words);
    } else {
      uint64_t* words = tape_ + nextWord_;
      error_code e = stages_.ReadNumber(at, &words);
      if (e == Fault::kNone) nextWord_ = static_cast<size_t>(words - tape_);
      return e;
    }
  }
  // An item of a list at the root, from its first byte.
  void Item(uint8_t first) {
    if constexpr (kCheck) {
      if (open_.size() == 1 && otherItem_ == 0 && first != '{' && first != 'n') otherItem_ = first;
    }
  }

  error_code Start(bool list) {
    // The root counts as a level of its own.
    if (open_.size() + 1 >= kMaxDepth) return Fault::kDepth;
    open_.push_back(Open{static_cast<uint32_t>(nextWord_), 0, list});
    ++nextWord_;  // the start word is written when the container ends
    return Fault::kNone;
  }
  void End(char start, char end) {
    if constexpr (!kCheck) {
      const Open& o = open_.back();
      Append(end, o.word);
      const uint64_t count = std::min<uint32_t>(o.count, 0xFFFFFF);
      tape_[o.word] = (uint64_t{static_cast<uint8_t>(start)} << 56) | (count << 32) | nextWord_;
    }
  }
  void Empty(char start, char end) {
    const size_t at = nextWord_;
    Append(start, at + 2);
    Append(end, at);
  }

  error_code Walk();
  error_code String(const uint8_t* at);
  static constexpr uint64_t kNoText = UINT64_MAX;
  // Of a text seen at a place: where it starts, and whether it is known to be written literally.
  static constexpr uint64_t kTextPlace = (uint64_t{1} << 56) - 1;
  static constexpr uint64_t kTextKnown = uint64_t{1} << 62;
  static constexpr uint64_t kTextLiteral = uint64_t{1} << 63;
  error_code Shared(const uint8_t* at, std::vector<std::vector<uint64_t>>& seen);
  error_code Number(const uint8_t* at);
  error_code LongInteger(const uint8_t* at);
  error_code Primitive(const uint8_t* at, bool root);
  enum class Next { Done, Object, List };
  error_code Value(const uint8_t* at, bool root, Next& next);

  const Stages& stages_;
  const uint8_t* text_;
  size_t size_;
  TapeBounds bounds_;
  Windows windows_;
  // The window being read: where its places count from, its places, and the next one to read.
  const uint8_t* base_ = nullptr;
  const uint32_t* index_ = nullptr;
  uint32_t count_ = 0;
  uint32_t next_ = 0;
  // A fault of the first stage in a later window; the walk then reads what follows the text.
  error_code windowFault_ = Fault::kNone;
  uint32_t pastEnd_ = 0;
  uint8_t root_ = 0;       // the first byte of the root value
  uint8_t otherItem_ = 0;  // checked: that of the first item neither object nor null
  uint64_t* tape_;
  size_t nextWord_ = 0;
  uint8_t* texts_;
  uint8_t* textAt_ = texts_;
  std::vector<Open> open_;
  // For each depth, where the texts of the keys of the last object there start, member by
  // member, and those of the last text values of its members.
  std::vector<std::vector<uint64_t>> keys_;
  std::vector<std::vector<uint64_t>> values_;
  bool giveBack_ = false;
  FrontRelease textRelease_;
  // Checked: where numbers are read to.
  uint64_t scratch_[2];
};

template <bool kCheck>
error_code Builder<kCheck>::String(const uint8_t* at) {
  if constexpr (kCheck) {
    CheckedText checked;
    return ReadTextLeniently(at + 1, checked, [](const uint8_t*) {}) ? Fault::kNone
                                                                     : Fault::kString;
  }
  Append('"', static_cast<uint64_t>(textAt_ - texts_));
  uint8_t* start = textAt_ + sizeof(uint32_t);
  uint8_t* end;
  if (giveBack_ && static_cast<size_t>(Peek() - at) > bounds_.longText) {
    // A very long text (the next structural character is far off) is copied while the text
    // read so far is given back, so that it is never held twice.
    const uint8_t* mark = at + bounds_.giveBackUnit;
    end = ReadTextLeniently(at + 1, start, [&](const uint8_t* in) {
      if (in < mark) return;
      textRelease_.Upto(in);
      mark = in + bounds_.giveBackUnit;
    });
  } else {
    end = stages_.ReadString(at + 1, start);
    if (end == nullptr) end = ReadTextLeniently(at + 1, start, [](const uint8_t*) {});
  }
  if (end == nullptr) return Fault::kString;
  const uint32_t length = static_cast<uint32_t>(end - start);
  std::memcpy(textAt_, &length, sizeof length);
  *end = 0;
  textAt_ = end + 1;
  return Fault::kNone;
}

// Whether a text read stands in the document as it is: no quote, backslash or control byte,
// so that its bytes between quotes are the text itself.
bool Literal(const uint8_t* text, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (text[i] < 0x20 || text[i] == '"' || text[i] == '\\') return false;
  }
  return true;
}

// A key, or a text that is a member's value: the records of a list repeat the same keys, and
// often the same values of some members, so a text that is the same as the one at its place (the
// key, or the last text value) in an earlier object at the same depth refers to that text
// instead of a copy. `seen` holds, for each depth and member, where that text starts, and
// whether it is known to be written literally: then the document's bytes are compared with it
// before anything is read, and a text written the same way is not read at all.
template <bool kCheck>
error_code Builder<kCheck>::Shared(const uint8_t* at, std::vector<std::vector<uint64_t>>& seen) {
  if constexpr (kCheck) return String(at);
  const size_t depth = open_.size() - 1;
  if (seen.size() <= depth) seen.resize(depth + 1);
  std::vector<uint64_t>& last = seen[depth];
  const size_t member = open_.back().count - 1;
  if (member < last.size() && last[member] != kNoText) {
    uint64_t& entry = last[member];
    const uint8_t* text = texts_ + (entry & kTextPlace);
    uint32_t n;
    std::memcpy(&n, text, sizeof n);
    text += sizeof n;
    // The same bytes between quotes, none of them a quote, backslash or control byte, are the
    // same text; a long text goes the way that gives back what is read.
    if (n <= bounds_.longText && RemainingFrom(at) > size_t{n} + 1 && at[1 + n] == '"' &&
        SameBytes(at + 1, text, n)) {
      if (!(entry & kTextKnown)) entry |= kTextKnown | (Literal(text, n) ? kTextLiteral : 0);
      if (entry & kTextLiteral) {
        Append('"', entry & kTextPlace);
        return Fault::kNone;
      }
    }
  }
  const size_t word = nextWord_;
  uint8_t* const start = textAt_;
  if (error_code e = String(at); e != Fault::kNone) return e;
  const uint64_t offset = static_cast<uint64_t>(start - texts_);
  if (member >= last.size()) {
    last.resize(member + 1, kNoText);
  } else if (last[member] != kNoText) {
    // The length, the bytes and the closing zero. An earlier text ends before this one begins,
    // so the comparison reads nothing beyond what is written.
    const uint64_t place = last[member] & kTextPlace;
    const size_t bytes = static_cast<size_t>(textAt_ - start);
    if (SameBytes(texts_ + place, start, bytes)) {
      textAt_ = start;
      tape_[word] = place | (uint64_t{'"'} << 56);
      return Fault::kNone;
    }
  }
  last[member] = offset;
  return Fault::kNone;
}

// The digits of the number at `at`, `left` bytes before the end of the text, when no fraction or
// exponent follows them; 0 when one does.
size_t WholeDigits(const uint8_t* at, size_t left) {
  const size_t first = *at == '-' ? 1 : 0;
  size_t end = first;
  while (end < left && at[end] >= '0' && at[end] <= '9') ++end;
  if (end < left && (at[end] == '.' || at[end] == 'e' || at[end] == 'E')) return 0;
  return end - first;
}

// A whole number of 19 digits or more that no 64-bit integer holds is read as the same digits
// followed by ".0", that is as the nearest double.
template <bool kCheck>
error_code Builder<kCheck>::LongInteger(const uint8_t* at) {
  const uint8_t* p = at + (*at == '-' ? 1 : 0);
  const uint8_t* digits = p;
  while (*p >= '0' && *p <= '9') ++p;
  const size_t count = static_cast<size_t>(p - digits);
  if (count < 19 || *p == '.' || *p == 'e' || *p == 'E') return Fault::kNumber;
  // Past 309 digits a number that does not start with a zero is beyond the largest double, and
  // one that does is malformed: either way it fails, and a long one does without a copy.
  if (count > kLongestWidened) return Fault::kNumber;
  const size_t length = static_cast<size_t>(p - at);
  std::vector<uint8_t> widened(length + 3 + kTextPadding, ' ');
  std::memcpy(widened.data(), at, length);
  std::memcpy(widened.data() + length, ".0", 2);
  widened[length + 2] = *p;  // what follows decides whether the number ends cleanly
  return ReadNumber(widened.data());
}

template <bool kCheck>
error_code Builder<kCheck>::Number(const uint8_t* at) {
  error_code e = ReadNumber(at);
  return e == Fault::kNumber ? LongInteger(at) : e;
}

// A text, literal or number. A value alone at the root is checked against the end of the text:
// a literal must end with it, and a number is read from a copy ended by white space, as
// whatever pads the text must not count as part of it.
template <bool kCheck>
error_code Builder<kCheck>::Primitive(const uint8_t* at, bool root) {
  const size_t left = RemainingFrom(at);
  switch (*at) {
    case '"':
      return String(at);
    case 't':
      if (!(root ? IsTrue(at, left) : IsTrue(at))) {
        return Fault::kTrueAtom;
      }
      Append('t', 0);
      return Fault::kNone;
    case 'f':
      if (!(root ? IsFalse(at, left) : IsFalse(at))) {
        return Fault::kFalseAtom;
      }
      Append('f', 0);
      return Fault::kNone;
    case 'n':
      if (!(root ? IsNull(at, left) : IsNull(at))) {
        return Fault::kNullAtom;
      }
      Append('n', 0);
      return Fault::kNone;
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
      // A checked text is followed by white space: its root number is read in place. So is a
      // whole number too long to be read as a double, which fails whatever follows it.
      if (kCheck || !root || WholeDigits(at, left) > kLongestWidened) return Number(at);
      std::vector<uint8_t> copy(left + kTextPadding, ' ');
      std::memcpy(copy.data(), at, left);
      return Number(copy.data());
    }
    default:
      return Fault::kTape;
  }
}

// A value where one is expected: an empty object or list and a primitive are written whole;
// an object or list with members is left for the walk to begin.
template <bool kCheck>
error_code Builder<kCheck>::Value(const uint8_t* at, bool root, Next& next) {
  next = Next::Done;
  switch (*at) {
    case '{':
      if (*Peek() != '}') {
        next = Next::Object;
        return Fault::kNone;
      }
      Advance();
      Empty('{', '}');
      return Fault::kNone;
    case '[':
      if (*Peek() != ']') {
        next = Next::List;
        return Fault::kNone;
      }
      Advance();
      Empty('[', ']');
      return Fault::kNone;
    default:
      return Primitive(at, root);
  }
}

// The walk of the decoder's own second stage: every container is closed, keys are texts
// followed by a colon, members and items are separated by commas, and one value fills the text.
template <bool kCheck>
error_code Builder<kCheck>::Walk() {
  error_code e = Fault::kNone;
  const uint8_t* value;
  Next next;
  ++nextWord_;  // the root word, written at the end
  value = Advance();
  root_ = *value;
  if ((e = Value(value, true, next)) != Fault::kNone) return e;
  if (next == Next::Object) goto object_begin;
  if (next == Next::List) goto array_begin;
  goto document_end;

object_begin:
  if ((e = Start(false)) != Fault::kNone) return e;
  value = Advance();
  if (*value != '"') return Fault::kTape;
  ++open_.back().count;
  if ((e = Shared(value, keys_)) != Fault::kNone) return e;

object_field:
  if (*Advance() != ':') return Fault::kTape;
  value = Advance();
  if (*value == '"') {
    if ((e = Shared(value, values_)) != Fault::kNone) return e;
    goto object_continue;
  }
  if ((e = Value(value, false, next)) != Fault::kNone) return e;
  if (next == Next::Object) goto object_begin;
  if (next == Next::List) goto array_begin;

object_continue:
  switch (*Advance()) {
    case ',':
      ++open_.back().count;
      value = Advance();
      if (*value != '"') return Fault::kTape;
      if ((e = Shared(value, keys_)) != Fault::kNone) return e;
      goto object_field;
    case '}':
      End('{', '}');
      goto scope_end;
    default:
      return Fault::kTape;
  }

scope_end:
  open_.pop_back();
  if (open_.empty()) goto document_end;
  if (open_.back().list) goto array_continue;
  goto object_continue;

array_begin:
  if ((e = Start(true)) != Fault::kNone) return e;
  ++open_.back().count;

array_value:
  value = Advance();
  Item(*value);
  if ((e = Value(value, false, next)) != Fault::kNone) return e;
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
      return Fault::kTape;
  }

document_end:
  Append('r', 0);
  if constexpr (!kCheck) tape_[0] = (uint64_t{'r'} << 56) | nextWord_;
  return Fault::kNone;
}

// The walk over the windows, and its outcome as the decoder's two stages decide it over the
// whole text: a fault of the first stage anywhere comes first, then a text that opens a
// container and does not close one last, then the walk's own fault, then anything after the
// value.
template <bool kCheck>
error_code Builder<kCheck>::Build() {
  if (error_code e = windows_.Load(0); e != Fault::kNone) return e;
  TakeWindow();
  const error_code walked = Walk();
  if (windowFault_ != Fault::kNone) return windowFault_;
  const bool trailing = !windows_.last() || next_ != count_;
  while (!windows_.last()) {
    if (error_code e = windows_.Next(); e != Fault::kNone) return e;
  }
  if (root_ == '{' && windows_.last_byte() != '}') return Fault::kTape;
  if (root_ == '[' && windows_.last_byte() != ']') return Fault::kTape;
  if (walked != Fault::kNone) return walked;
  return trailing ? Fault::kTape : Fault::kNone;
}

}  // namespace

bool SameBytes(const uint8_t* a, const uint8_t* b, size_t n) {
  // Bytes are compared as words read from any address (memcpy), the last word ending at the
  // n-th byte: it reads again bytes that an earlier word has compared, and none past the n-th.
  auto same = [a, b](size_t at, auto word) {
    decltype(word) x, y;
    std::memcpy(&x, a + at, sizeof x);
    std::memcpy(&y, b + at, sizeof y);
    return x == y;
  };
  if (n < 4) {
    for (size_t i = 0; i < n; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  if (n < 8) return same(0, uint32_t{}) && same(n - 4, uint32_t{});
  for (size_t i = 0; i + 8 < n; i += 8) {
    if (!same(i, uint64_t{})) return false;
  }
  return same(n - 8, uint64_t{});
}

Fault BuildTape(Stages& stages, const uint8_t* text, size_t size, size_t values,
                bool give_back_text, Tape& out, const TapeBounds& bounds) {
  // Every value takes at most two words; a text takes its length, its bytes and a terminating
  // zero, and the string reader may write a little beyond.
  const size_t words = 2 * values + 4;
  const size_t texts = size + 3 * values + kTextPadding + 8;
  out.words = std::make_unique_for_overwrite<uint64_t[]>(words);
  out.texts = std::make_unique_for_overwrite<uint8_t[]>(texts);
  if (size >= kLargeText) {
    memory::AdviseLargePages(out.words.get(), words * sizeof(uint64_t));
    memory::AdviseLargePages(out.texts.get(), texts);
  }
  Builder<false> builder(stages, text, size, bounds, out.words.get(), out.texts.get());
  if (give_back_text && size >= bounds.giveBackFrom) builder.GiveBack();
  error_code e = builder.Build();
  out.wordCount = builder.words();
  out.textBytes = builder.text_bytes();
  return e;
}

Fault CheckTape(Stages& stages, const uint8_t* text, size_t size, Sketch& out,
                const TapeBounds& bounds) {
  Builder<true> builder(stages, text, size, bounds, nullptr, nullptr);
  const error_code e = builder.Build();
  out = builder.sketch();
  return e;
}

}  // namespace orvex::platform::json
