#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/keys.h"

namespace orvex::platform::json {

// A parsed JSON text held as one flat tape: one 64-bit word per value, its kind in the top
// byte, and the texts, already unescaped, in one buffer beside it. A value is named by its
// place on the tape; reading it copies nothing. Built once by Parse and never changed.
//
// Tape words: a list or an object starts with '[' or '{' whose payload is the place just after
// its closing word; numbers ('l' signed, 'u' unsigned, 'd' double) keep their bits in the
// next word; a text ('"') points into the text buffer, where its length (4 bytes) precedes it;
// 't', 'f' and 'n' stand alone. An object's members are a key text followed by its value.
class Document {
 public:
  Document(std::unique_ptr<uint64_t[]> tape, std::unique_ptr<uint8_t[]> texts)
      : tape_(std::move(tape)), texts_(std::move(texts)) {}

  static constexpr size_t kRoot = 1;

  char Type(size_t i) const { return static_cast<char>(tape_[i] >> 56); }
  // The place after the value at `i`.
  size_t After(size_t i) const {
    switch (Type(i)) {
      case '[':
      case '{':
        return static_cast<uint32_t>(tape_[i]);
      case 'l':
      case 'u':
      case 'd':
        return i + 2;
      default:
        return i + 1;
    }
  }
  // The place of the closing word of the list or object at `i`.
  size_t End(size_t i) const { return static_cast<uint32_t>(tape_[i]) - 1; }

  std::string_view Text(size_t i) const {
    const uint8_t* at = texts_.get() + (tape_[i] & kPayload);
    uint32_t n;
    std::memcpy(&n, at, sizeof n);
    return std::string_view(reinterpret_cast<const char*>(at + sizeof n), n);
  }
  // Where the text at `i` is held: texts held at the same place are the same text, as the
  // repeated keys and values of a list's records are.
  uint64_t TextPlace(size_t i) const { return tape_[i] & kPayload; }
  int64_t Int(size_t i) const { return Bits<int64_t>(i); }
  uint64_t Uint(size_t i) const { return Bits<uint64_t>(i); }
  double Double(size_t i) const { return Bits<double>(i); }
  // Appends the members of the object at `place` to `out` as (key, place of the key), in
  // ascending byte order of the keys; of a repeated key only the last one, as the object's
  // value. The one rule for the order and repeats of every object read from a text.
  void Members(size_t place, std::vector<std::pair<std::string_view, size_t>>& out) const;

  // Any number as a double.
  double Number(size_t i) const {
    switch (Type(i)) {
      case 'l':
        return static_cast<double>(Int(i));
      case 'u':
        return static_cast<double>(Uint(i));
      default:
        return Double(i);
    }
  }

 private:
  static constexpr uint64_t kPayload = (uint64_t{1} << 56) - 1;

  template <class T>
  T Bits(size_t i) const {
    T v;
    std::memcpy(&v, &tape_[i + 1], sizeof v);
    return v;
  }

  std::unique_ptr<uint64_t[]> tape_;
  std::unique_ptr<uint8_t[]> texts_;
};

// Members for many objects in a row, in the order and with the repeats that Document::Members
// gives. The key sequence last sorted at each nesting depth is remembered: an object whose keys
// come in the same sequence as it (the next record of a list, as a rule) takes over its order
// instead of being sorted again. Keys are compared as they stand, never by their count alone.
class MemberOrder {
 public:
  // Appends the members of the object at `place`, found `depth` containers down, to `out`.
  void Members(const Document& doc, size_t place, size_t depth, std::vector<Member>& out);
  // Tells that the objects from here on are read from a document other than before, or from
  // the same one written again: where the keys stood then tells nothing any more.
  void NewDocument() { ++document_; }

 private:
  // A key sequence in the order received, and the positions in it of the members to write, in
  // key order.
  struct Sorted {
    KeySequence keys;
    std::vector<uint32_t> order;
  };

  std::vector<Sorted> sorted_;  // by depth
  std::vector<Member> received_;
  uint64_t document_ = 1;
};

}  // namespace orvex::platform::json
