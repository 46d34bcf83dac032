#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvex::platform::json {

// An object's member as read from a document: its key, and the place of the key on the tape.
using Member = std::pair<std::string_view, size_t>;

// Ascending byte order of keys, bytes compared as unsigned: below zero when `a` comes first.
int CompareKeys(std::string_view a, std::string_view b);
// Whether two keys are the same bytes.
bool SameKey(std::string_view a, std::string_view b);

// The keys of one object, kept to tell whether a later object has the same keys in the same
// order, as the next record of a list has as a rule. Keys are compared as they stand. While
// the objects come from one document, a key held at the very place the kept one was read from
// is the same text, and its bytes are not compared again: a document's texts never move or
// change while it is written, and the repeated texts of a list's records are held once.
class KeySequence {
 public:
  // Whether the keys of `members` (n of them) are the kept ones. `document` names the document
  // they are read from; it must change whenever another document, or the same one written
  // again, is read, since an old place then says nothing.
  bool Same(const Member* members, size_t n, uint64_t document);
  // Keeps the keys of `members` in place of those kept.
  void Keep(const Member* members, size_t n, uint64_t document);

  size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  void clear();

 private:
  std::string keys_;                 // the keys one after another
  std::vector<uint32_t> ends_;       // where each key ends in keys_
  std::vector<const char*> heldAt_;  // where each key was held in `document_`
  uint64_t document_ = 0;
};

}  // namespace orvex::platform::json
