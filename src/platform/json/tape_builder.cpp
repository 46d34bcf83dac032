#include "platform/json/tape_builder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/memory/read_once.h"

namespace orvex::platform::json {
namespace {

// A text at least this large is advised onto large pages.
constexpr size_t kLargeText = size_t{8} << 20;
// The most digits of a whole number that is copied to be read as a double.
constexpr size_t kLongestWidened = 4096;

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
// A window that never grows, for a text that is only checked, holds instead its first place
// alone and ends at the next one, which is found by reading on byte by byte.
class IndexWindow {
 public:
  IndexWindow(Stages& stages, const uint8_t* json, size_t size, size_t windowSize, bool neverGrows)
      : stages_(stages),
        json_(json),
        size_(size),
        windowSize_(std::max<size_t>(windowSize, 1)),
        neverGrows_(neverGrows) {}

  // Indexes the window that starts at `from`, 0 or a place.
  Fault IndexFrom(size_t from);
  // Indexes the window after this one.
  Fault IndexNext() { return IndexFrom(base_ + places_[count_]); }

  // Whether this window reaches the end of the text; its places are then all handed over.
  bool last() const { return last_; }
  size_t base() const { return base_; }
  const uint32_t* places() const { return places_; }
  uint32_t count() const { return count_; }
  // In the last window: the byte at the text's last place.
  uint8_t last_place_byte() const { return lastPlaceByte_; }

 private:
  Fault IndexRest(size_t from);
  void TakeAllButLast();
  size_t WindowEnd(size_t lowest, size_t end) const;
  bool Unescaped(size_t from, size_t at) const;
  size_t OpeningQuote(size_t from, size_t end) const;
  size_t TextEnd(size_t open) const;
  Fault IndexOnePlace(size_t from);
  Fault FaultInRest(size_t from, Fault found) const;

  Stages& stages_;
  const uint8_t* json_;
  size_t size_;
  size_t windowSize_;
  bool neverGrows_;
  // The places of a window of one place: it, the next one, and after the last, what follows
  // the places of a last window.
  uint32_t onePlace_[4] = {};
  size_t base_ = 0;
  const uint32_t* places_ = nullptr;
  uint32_t count_ = 0;
  bool last_ = false;
  uint8_t lastPlaceByte_ = 0;
};

// How far back from a window's intended end a quote that opens a text is looked for.
constexpr size_t kCutLookBack = 4096;

// Where a window that should end after `lowest` and at about `end` ends: just before a quote
// that follows a ',', ':', '[' or '{' (white space between), near `end`: outside texts, that is
// the opening quote of a key or value, and a window that ends there has no text open. Without
// one, at `end` moved back off the continuation bytes of a UTF-8 character, so that the window
// ends a character; a text still open there is found by the first stage.
size_t IndexWindow::WindowEnd(size_t lowest, size_t end) const {
  const size_t stop = end - std::min(kCutLookBack, end - lowest);
  for (size_t i = end; i > stop; --i) {
    if (json_[i] != '"') continue;
    size_t j = i - 1;
    while (j > lowest && IsSpace(json_[j])) --j;
    const uint8_t c = json_[j];
    if (c == ',' || c == ':' || c == '[' || c == '{') return i;
  }
  for (int k = 0; k < 3 && end > lowest + 1 && (json_[end] & 0xC0) == 0x80; ++k) --end;
  return end;
}

// Whether no backslash escapes the byte at `at`, with nothing but `from` and what follows it
// read: an even run of backslashes stands before it.
bool IndexWindow::Unescaped(size_t from, size_t at) const {
  size_t run = 0;
  while (at - run > from && json_[at - run - 1] == '\\') ++run;
  return run % 2 == 0;
}

// The opening quote of the text value still open at `end`, in a window that starts at `from`
// outside any: the last quote before `end` that no backslash escapes. `from` when there is none.
size_t IndexWindow::OpeningQuote(size_t from, size_t end) const {
  for (size_t i = end; i-- > from;) {
    if (json_[i] == '"' && Unescaped(from, i)) return i;
  }
  return from;
}

// Just after the quote that closes the text value opened at `open`; the text's size when none
// does.
size_t IndexWindow::TextEnd(size_t open) const {
  for (size_t i = open + 1; i < size_;) {
    const void* quote = std::memchr(json_ + i, '"', size_ - i);
    if (quote == nullptr) break;
    const size_t at = static_cast<size_t>(static_cast<const uint8_t*>(quote) - json_);
    if (Unescaped(open, at)) return at + 1;
    i = at + 1;
  }
  return size_;
}

// The rest of the text, as the first stage reads a whole text.
Fault IndexWindow::IndexRest(size_t from) {
  last_ = true;
  const Fault fault = stages_.Index(json_ + from, size_ - from);
  if (fault != Fault::kNone) return fault;
  places_ = stages_.Places();
  count_ = stages_.Count();
  lastPlaceByte_ = json_[from + places_[count_ - 1]];
  return Fault::kNone;
}

// The window just indexed, of two places or more: all but its last are handed over.
void IndexWindow::TakeAllButLast() {
  last_ = false;
  places_ = stages_.Places();
  count_ = stages_.Count() - 1;
}

// Whether the first stage may find in a longer window what it found wrong in this one: too few
// places (none, or a text cut off), or bytes that are not UTF-8, which in a text whose UTF-8 the
// stages check can only be a character cut off. Any other fault is one of the whole text.
bool LongerWindowMayHold(Fault fault) {
  return fault == Fault::kNone || fault == Fault::kEmpty || fault == Fault::kUnclosedString ||
         fault == Fault::kUtf8;
}

Fault IndexWindow::IndexFrom(size_t from) {
  base_ = from;
  count_ = 0;
  const size_t rest = size_ - from;
  size_t want = windowSize_;  // how long the window should be
  size_t least = 0;           // and what it must hold at least
  for (;;) {
    if (want >= rest) return IndexRest(from);
    const size_t end = WindowEnd(from + std::max(least, want / 2), from + want);
    Fault fault = stages_.Index(json_ + from, end - from);
    if (fault == Fault::kUnclosedString) {
      // The window ends inside a text value: it ends before the text's opening quote instead,
      // unless little but that text would be left, and then it grows to hold all of it.
      const size_t open = OpeningQuote(from, end);
      if (open > from) fault = stages_.Index(json_ + from, open - from);
      if (open == from || (fault == Fault::kNone && stages_.Count() < 2)) {
        if (neverGrows_) return IndexOnePlace(from);
        least = TextEnd(open) - from;
        want = least < rest - windowSize_ ? least + windowSize_ : rest;
        continue;
      }
    }
    if (fault == Fault::kNone && stages_.Count() >= 2) {
      TakeAllButLast();
      return Fault::kNone;
    }
    if (!LongerWindowMayHold(fault)) return FaultInRest(from, fault);
    if (neverGrows_) return IndexOnePlace(from);
    least = want;
    want = want > rest / 2 ? rest : 2 * want;
  }
}

// The window that holds only the first place at or after `from` (a place, or the text's start),
// ended at the place after it however far that lies.
Fault IndexWindow::IndexOnePlace(size_t from) {
  size_t first = from;
  while (first < size_ && IsSpace(json_[first])) ++first;
  if (first == size_) return Fault::kEmpty;
  Reading reading;
  reading.Read(json_[first]);
  size_t next = first + 1;
  for (; next < size_; ++next) {
    const uint8_t c = json_[next];
    // Inside a text, on to the next byte that may end it or be a fault: a reading changes only
    // at a quote, a backslash, a control byte or the byte after a backslash.
    if (reading.inText && c != '"' && c != '\\' && c >= 0x20 && !reading.escaped) continue;
    if (reading.Read(c)) break;
  }
  base_ = from;
  places_ = onePlace_;
  count_ = 1;
  onePlace_[0] = static_cast<uint32_t>(first - from);
  if (next == size_) {
    // The last window: as the first stage reads the rest of the text.
    if (const Fault fault = reading.Outcome(); fault != Fault::kNone) return fault;
    last_ = true;
    onePlace_[1] = onePlace_[2] = static_cast<uint32_t>(size_ - from);
    onePlace_[3] = 0;
    lastPlaceByte_ = json_[first];
    return Fault::kNone;
  }
  if (reading.control) return FaultInRest(from, Fault::kUnescapedChars);
  last_ = false;
  onePlace_[1] = static_cast<uint32_t>(next - from);
  return Fault::kNone;
}

// The fault that the first stage finds in the text from `from` (a place, or the text's start)
// to its end, where it found `found` in a window that starts there: read byte by byte, in
// memory that does not grow with the rest.
Fault IndexWindow::FaultInRest(size_t from, Fault found) const {
  Reading reading;
  for (size_t i = from; i < size_; ++i) reading.Read(json_[i]);
  const Fault fault = reading.Outcome();
  return fault != Fault::kNone ? fault : found;
}

// The walk over a text's places. With kCheck, the text is only checked: nothing is written,
// texts are read without a copy, and the windows never grow, so that the memory it takes does not
// grow with the text.
template <bool kCheck>
class Builder {
 public:
  Builder(Stages& stages, const uint8_t* json, size_t size, const TapeBounds& bounds,
          uint64_t* tape, uint8_t* texts)
      : stages_(stages),
        json_(json),
        size_(size),
        bounds_(bounds),
        window_(stages, json, size, bounds.window, kCheck),
        tape_(tape),
        texts_(texts) {}

  void GiveBack() {
    jsonRelease_ = memory::ReadOnce(json_, size_, 0, bounds_.giveBackUnit);
    giveBack_ = true;
  }

  Fault Build();

  size_t words() const { return nextWord_; }
  size_t text_bytes() const { return static_cast<size_t>(textAt_ - texts_); }
  CheckedShape shape() const { return CheckedShape{root_, firstItemNotObjectOrNull_}; }

 private:
  struct Open {
    uint32_t word;   // its start word
    uint32_t count;  // members or items so far
    bool list;
  };

  void TakeWindow() {
    base_ = json_ + window_.base();
    index_ = window_.places();
    count_ = window_.count();
    next_ = 0;
  }
  // Moves on to the next window; false when the first stage finds a fault there.
  bool NextWindow() {
    if (Fault e = window_.IndexNext(); e != Fault::kNone) {
      // The walk reads what follows the text from here on.
      windowFault_ = e;
      pastEnd_ = static_cast<uint32_t>(size_);
      base_ = json_;
      index_ = &pastEnd_;
      count_ = 0;
      next_ = 0;
      return false;
    }
    TakeWindow();
    if (giveBack_) jsonRelease_.Behind(base_);
    return true;
  }
  const uint8_t* Advance() {
    if (next_ == count_ && (windowFault_ != Fault::kNone || !window_.last())) {
      if (windowFault_ != Fault::kNone || !NextWindow()) return json_ + size_;
    }
    return base_ + index_[next_++];
  }
  // The place after the last one read; at the end of a window, the first place of the next.
  const uint8_t* Peek() const { return base_ + index_[next_]; }
  size_t RemainingFrom(const uint8_t* at) const { return size_ - static_cast<size_t>(at - json_); }

  void Append(char type, uint64_t payload) {
    if constexpr (!kCheck) {
      tape_[nextWord_++] = payload | (uint64_t{static_cast<uint8_t>(type)} << 56);
    }
  }
  Fault ReadNumber(const uint8_t* at) {
    if constexpr (kCheck) {
      uint64_t* words = scratch_;
      return stages_.ReadNumber(at, &words);
    } else {
      uint64_t* words = tape_ + nextWord_;
      Fault e = stages_.ReadNumber(at, &words);
      if (e == Fault::kNone) nextWord_ = static_cast<size_t>(words - tape_);
      return e;
    }
  }
  // Notes an item of a list at the root, from its first byte.
  void NoteRootItem(uint8_t first) {
    if constexpr (kCheck) {
      if (open_.size() == 1 && firstItemNotObjectOrNull_ == 0 && first != '{' && first != 'n') {
        firstItemNotObjectOrNull_ = first;
      }
    }
  }

  Fault Start(bool list) {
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

  // The text last read at one place of the objects at one depth (a member's key, or its text
  // value), for the next object there to compare its own with.
  struct EarlierText {
    static constexpr uint64_t kNone = UINT64_MAX;
    uint64_t start = kNone;  // where it starts among the texts written
    bool checked = false;    // whether `literal` has been found out
    bool literal = false;    // whether its bytes stand in the document as they are, between quotes
  };
  // The earlier texts of each depth, member by member.
  using EarlierTexts = std::vector<std::vector<EarlierText>>;

  // What a value read leaves the walk to do: nothing, or begin the object or list it opens.
  enum class Opens { kNothing, kObject, kList };

  Fault Walk();
  Fault OpenObject(Opens& opens);
  Fault Member(Opens& opens);
  Fault AfterMember(Opens& opens);
  Fault OpenList(Opens& opens);
  Fault Item(Opens& opens);
  Fault AfterItem(Opens& opens);
  Fault Value(const uint8_t* at, bool root, Opens& opens);
  Fault Scalar(const uint8_t* at, bool root);
  Fault Text(const uint8_t* at);
  Fault RepeatableText(const uint8_t* at, EarlierTexts& earlier);
  EarlierText& EarlierAtThisPlace(EarlierTexts& earlier);
  bool WrittenAsBefore(const uint8_t* at, EarlierText& before);
  bool ReadAsBefore(const uint8_t* start, const EarlierText& before) const;
  Fault Number(const uint8_t* at);
  Fault LongInteger(const uint8_t* at);

  const Stages& stages_;
  const uint8_t* json_;
  size_t size_;
  TapeBounds bounds_;
  IndexWindow window_;
  // The window being read: where its places count from, its places, and the next one to read.
  const uint8_t* base_ = nullptr;
  const uint32_t* index_ = nullptr;
  uint32_t count_ = 0;
  uint32_t next_ = 0;
  // A fault of the first stage in a later window; the walk then reads what follows the text.
  Fault windowFault_ = Fault::kNone;
  uint32_t pastEnd_ = 0;
  uint8_t root_ = 0;                      // the first byte of the root value
  uint8_t firstItemNotObjectOrNull_ = 0;  // checked: that of such an item of a list at the root
  uint64_t* tape_;
  size_t nextWord_ = 0;
  uint8_t* texts_;
  uint8_t* textAt_ = texts_;
  std::vector<Open> open_;
  EarlierTexts earlierKeys_;
  EarlierTexts earlierValues_;
  bool giveBack_ = false;
  memory::ReadOnce jsonRelease_;
  // Checked: where numbers are read to.
  uint64_t scratch_[2];
};

template <bool kCheck>
Fault Builder<kCheck>::Text(const uint8_t* at) {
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
      jsonRelease_.Behind(in);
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
// same member's key, or its text value) in the last object at the same depth refers to that
// text instead of a copy. One written the same way in the document is not even read.
template <bool kCheck>
inline Fault Builder<kCheck>::RepeatableText(const uint8_t* at, EarlierTexts& earlier) {
  if constexpr (kCheck) return Text(at);
  EarlierText& before = EarlierAtThisPlace(earlier);
  if (before.start != EarlierText::kNone && WrittenAsBefore(at, before)) {
    Append('"', before.start);
    return Fault::kNone;
  }
  const size_t word = nextWord_;
  uint8_t* const start = textAt_;
  if (Fault e = Text(at); e != Fault::kNone) return e;
  if (before.start != EarlierText::kNone && ReadAsBefore(start, before)) {
    // The copy just written is dropped, and the text's word points at the earlier one.
    textAt_ = start;
    tape_[word] = before.start | (uint64_t{'"'} << 56);
    return Fault::kNone;
  }
  before = EarlierText{static_cast<uint64_t>(start - texts_)};
  return Fault::kNone;
}

// The earlier text at the place being read: that of the same member of the last object at the
// same depth, none when there is none.
template <bool kCheck>
inline auto Builder<kCheck>::EarlierAtThisPlace(EarlierTexts& earlier) -> EarlierText& {
  const size_t depth = open_.size() - 1;
  if (earlier.size() <= depth) earlier.resize(depth + 1);
  std::vector<EarlierText>& members = earlier[depth];
  const size_t member = open_.back().count - 1;
  if (members.size() <= member) members.resize(member + 1);
  return members[member];
}

// Whether the text at `at` stands in the document as the bytes of the earlier one, between
// quotes, none of them a quote, backslash or control byte: then it is the same text. A long text
// goes the way that gives back what is read.
template <bool kCheck>
inline bool Builder<kCheck>::WrittenAsBefore(const uint8_t* at, EarlierText& before) {
  const uint8_t* text = texts_ + before.start;
  uint32_t n;
  std::memcpy(&n, text, sizeof n);
  text += sizeof n;
  if (n > bounds_.longText || RemainingFrom(at) <= size_t{n} + 1 || at[1 + n] != '"' ||
      !SameBytes(at + 1, text, n)) {
    return false;
  }
  if (!before.checked) {
    before.checked = true;
    before.literal = Literal(text, n);
  }
  return before.literal;
}

// Whether the text just written from `start` is the earlier one: the same length, bytes and
// closing zero. The earlier text ends before this one begins, so the comparison reads nothing
// beyond what is written.
template <bool kCheck>
inline bool Builder<kCheck>::ReadAsBefore(const uint8_t* start, const EarlierText& before) const {
  return SameBytes(texts_ + before.start, start, static_cast<size_t>(textAt_ - start));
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
Fault Builder<kCheck>::LongInteger(const uint8_t* at) {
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
Fault Builder<kCheck>::Number(const uint8_t* at) {
  Fault e = ReadNumber(at);
  return e == Fault::kNumber ? LongInteger(at) : e;
}

// A text, literal or number. A value alone at the root is checked against the end of the text:
// a literal must end with it, and a number is read from a copy ended by white space, as
// whatever pads the text must not count as part of it.
template <bool kCheck>
Fault Builder<kCheck>::Scalar(const uint8_t* at, bool root) {
  const size_t left = RemainingFrom(at);
  switch (*at) {
    case '"':
      return Text(at);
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

// A value where one is expected: an empty object or list and a scalar are written whole; an
// object or list with members is left for the walk to open.
template <bool kCheck>
inline Fault Builder<kCheck>::Value(const uint8_t* at, bool root, Opens& opens) {
  opens = Opens::kNothing;
  switch (*at) {
    case '{':
      if (*Peek() != '}') {
        opens = Opens::kObject;
        return Fault::kNone;
      }
      Advance();
      Empty('{', '}');
      return Fault::kNone;
    case '[':
      if (*Peek() != ']') {
        opens = Opens::kList;
        return Fault::kNone;
      }
      Advance();
      Empty('[', ']');
      return Fault::kNone;
    default:
      return Scalar(at, root);
  }
}

// The walk of the decoder's own second stage: every container is closed, keys are texts
// followed by a colon, members and items are separated by commas, and one value fills the text.
// Each step reads one member or item; a value that opens a container leaves the next step to
// open it, and after a whole value the step goes on in the container that holds it.
template <bool kCheck>
Fault Builder<kCheck>::Walk() {
  ++nextWord_;  // the root word, written at the end
  const uint8_t* root = Advance();
  root_ = *root;
  Opens opens;
  if (Fault e = Value(root, true, opens); e != Fault::kNone) return e;
  for (;;) {
    Fault e;
    if (opens == Opens::kObject) {
      e = OpenObject(opens);
    } else if (opens == Opens::kList) {
      e = OpenList(opens);
    } else if (open_.empty()) {
      break;
    } else if (open_.back().list) {
      e = AfterItem(opens);
    } else {
      e = AfterMember(opens);
    }
    if (e != Fault::kNone) return e;
  }
  Append('r', 0);
  if constexpr (!kCheck) tape_[0] = (uint64_t{'r'} << 56) | nextWord_;
  return Fault::kNone;
}

// An object that has members, and its first member.
template <bool kCheck>
inline Fault Builder<kCheck>::OpenObject(Opens& opens) {
  if (Fault e = Start(false); e != Fault::kNone) return e;
  return Member(opens);
}

// A member: its key, a colon and its value.
template <bool kCheck>
inline Fault Builder<kCheck>::Member(Opens& opens) {
  const uint8_t* key = Advance();
  if (*key != '"') return Fault::kTape;
  ++open_.back().count;
  if (Fault e = RepeatableText(key, earlierKeys_); e != Fault::kNone) return e;
  if (*Advance() != ':') return Fault::kTape;
  const uint8_t* value = Advance();
  if (*value == '"') {
    opens = Opens::kNothing;
    return RepeatableText(value, earlierValues_);
  }
  return Value(value, false, opens);
}

// After a member: a comma and the next member, or the end of the object.
template <bool kCheck>
inline Fault Builder<kCheck>::AfterMember(Opens& opens) {
  switch (*Advance()) {
    case ',':
      return Member(opens);
    case '}':
      End('{', '}');
      open_.pop_back();
      return Fault::kNone;
    default:
      return Fault::kTape;
  }
}

// A list that has items, and its first item.
template <bool kCheck>
inline Fault Builder<kCheck>::OpenList(Opens& opens) {
  if (Fault e = Start(true); e != Fault::kNone) return e;
  return Item(opens);
}

template <bool kCheck>
inline Fault Builder<kCheck>::Item(Opens& opens) {
  ++open_.back().count;
  const uint8_t* value = Advance();
  NoteRootItem(*value);
  return Value(value, false, opens);
}

// After an item: a comma and the next item, or the end of the list.
template <bool kCheck>
inline Fault Builder<kCheck>::AfterItem(Opens& opens) {
  switch (*Advance()) {
    case ',':
      return Item(opens);
    case ']':
      End('[', ']');
      open_.pop_back();
      return Fault::kNone;
    default:
      return Fault::kTape;
  }
}

// The walk over the windows, and its outcome as the decoder's two stages decide it over the
// whole text: a fault of the first stage anywhere comes first, then a text that opens a
// container and does not close one last, then the walk's own fault, then anything after the
// value.
template <bool kCheck>
Fault Builder<kCheck>::Build() {
  if (Fault e = window_.IndexFrom(0); e != Fault::kNone) return e;
  TakeWindow();
  const Fault walked = Walk();
  if (windowFault_ != Fault::kNone) return windowFault_;
  const bool trailing = !window_.last() || next_ != count_;
  while (!window_.last()) {
    if (Fault e = window_.IndexNext(); e != Fault::kNone) return e;
  }
  if (root_ == '{' && window_.last_place_byte() != '}') return Fault::kTape;
  if (root_ == '[' && window_.last_place_byte() != ']') return Fault::kTape;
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
  Fault e = builder.Build();
  out.wordCount = builder.words();
  out.textBytes = builder.text_bytes();
  return e;
}

Fault CheckTape(Stages& stages, const uint8_t* text, size_t size, CheckedShape& out,
                const TapeBounds& bounds) {
  Builder<true> builder(stages, text, size, bounds, nullptr, nullptr);
  const Fault e = builder.Build();
  out = builder.shape();
  return e;
}

}  // namespace orvex::platform::json
