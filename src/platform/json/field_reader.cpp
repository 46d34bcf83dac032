/*
 * Pulls chosen members out of JSON objects and steps through lists, either from a parsed
 * document's tape or from values built in memory. Read marks which keys were found and repoints
 * one stored value per key; Items moves a single shared value along the tape. A null document() on
 * the value selects the in-memory path throughout.
 */
#include "platform/json/field_reader.h"

#include <algorithm>
#include <utility>

#include "platform/json/document.h"

namespace orvex::platform::json {

const Value FieldReader::kAbsent;

FieldReader::FieldReader(std::vector<std::string> keys)
    : keys_(std::move(keys)),
      values_(keys_.size()),
      present_(keys_.size(), 0),
      seen_(keys_.size(), kUnseen) {}

// Finds the key by trying the hinted column, then scanning them all; a match records where its
// text is held, and an unknown key gives keys_.size().
size_t FieldReader::Column(std::string_view key, uint64_t held, size_t hint) {
  if (hint < keys_.size()) {
    if (keys_[hint] == key) {
      seen_[hint] = held;
      return hint;
    }
  }
  for (size_t c = 0; c < keys_.size(); ++c) {
    if (keys_[c] == key) {
      seen_[c] = held;
      return c;
    }
  }
  return keys_.size();
}

void FieldReader::Read(const Value& object) {
  std::fill(present_.begin(), present_.end(), 0);
  const Document* doc = object.document();
  if (doc == nullptr) {
    for (size_t c = 0; c < keys_.size(); ++c) {
      if (const Value* v = object.find(keys_[c])) {
        values_[c] = *v;
        present_[c] = 1;
      }
    }
    return;
  }
  // Places in seen_ mean nothing in another document. Holding the object keeps this document's
  // address from being reused while it is compared.
  if (held_.document() != doc) {
    held_ = object;
    seen_.assign(keys_.size(), kUnseen);
  }
  const size_t place = object.place();
  if (doc->Type(place) != '{') return;
  const size_t end = doc->End(place);
  const size_t columns = keys_.size();
  size_t hint = 0;
  for (size_t i = place + 1; i < end; i = doc->After(i + 1)) {
    const uint64_t held = doc->TextPlace(i);
    // As a rule the key found held at this place in the last record: the same text, not its
    // like.
    const size_t c =
        hint < columns && seen_[hint] == held ? hint : Column(doc->Text(i), held, hint);
    if (c == columns) continue;
    values_[c].Repoint(object, i + 1);
    present_[c] = 1;
    // With keys a, b, c, a member c gives hint 3, past the last column, so an a after it is found
    // by the scan.
    hint = c + 1;
  }
}

Items::Items(const Value& list) : list_(list) {
  const Document* doc = list.document();
  if (doc == nullptr) {
    size_ = list.is_list() ? list.as_list().size() : 0;
    return;
  }
  if (doc->Type(list.place()) != '[') return;
  const size_t end = doc->End(list.place());
  for (size_t i = list.place() + 1; i < end; i = doc->After(i)) ++size_;
}

Items::iterator Items::begin() const {
  iterator it;
  it.items_ = this;
  if (size_ == 0) return end();
  if (list_.document() == nullptr) {
    it.built_ = list_.as_list().data();
  } else {
    it.place_ = list_.place() + 1;
    current_.Repoint(list_, it.place_);
  }
  return it;
}

Items::iterator Items::end() const {
  iterator it;
  it.items_ = this;
  if (size_ == 0) return it;
  if (list_.document() == nullptr) {
    it.built_ = list_.as_list().data() + size_;
  } else {
    it.place_ = list_.document()->End(list_.place());
  }
  return it;
}

Items::iterator& Items::iterator::operator++() {
  if (built_ != nullptr) {
    ++built_;
    return *this;
  }
  const Document* doc = items_->list_.document();
  place_ = doc->After(place_);
  // At the closing word place_ equals that of end(), and there is no value to point at.
  if (place_ < doc->End(items_->list_.place())) items_->current_.Repoint(items_->list_, place_);
  return *this;
}

}  // namespace orvex::platform::json
