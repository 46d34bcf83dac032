#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/value.h"

namespace orvex::platform::json {

// Reads the same members from many objects, such as the rows of a table. One pass over an
// object's members finds all of them, where looking each up on its own passes over them once
// per key; members that arrive in the order of the keys are matched at the first try. Of a
// repeated key the last one counts, as everywhere.
class FieldReader {
 public:
  explicit FieldReader(std::vector<std::string> keys);

  // Reads the members of `object`; a value that is not an object has none.
  void Read(const Value& object);
  // The member under the i-th key of the object read last, or null when it has none.
  const Value& operator[](size_t i) const { return present_[i] ? values_[i] : kAbsent; }

 private:
  size_t Column(std::string_view key, uint64_t held, size_t hint);

  static const Value kAbsent;
  std::vector<std::string> keys_;
  std::vector<Value> values_;
  std::vector<uint8_t> present_;
  // The records of a list share the texts of their keys: where the text of each key was last
  // found held in the document read from, which `held_` keeps alive, so that the next record's
  // key held there is known without reading its text.
  static constexpr uint64_t kUnseen = UINT64_MAX;
  Value held_;
  std::vector<uint64_t> seen_;
};

// The items of a list read one at a time: an item of a list read from a parsed text is its
// place there, so the list is not laid out and no reference is counted per item. Iterators
// share the value they show, which the next step changes. Empty when the value is not a list.
class Items {
 public:
  // The list is read where it stands, never copied: it must outlive the items, so a temporary
  // one, gone at the end of the statement, is refused.
  explicit Items(const Value& list);
  explicit Items(const Value&& list) = delete;

  class iterator {
   public:
    using iterator_concept = std::input_iterator_tag;
    using value_type = Value;
    using difference_type = std::ptrdiff_t;

    iterator() = default;
    const Value& operator*() const { return built_ != nullptr ? *built_ : items_->current_; }
    iterator& operator++();
    void operator++(int) { ++*this; }
    bool operator==(const iterator& other) const {
      return built_ == other.built_ && place_ == other.place_;
    }

   private:
    friend class Items;
    const Items* items_ = nullptr;
    const Value* built_ = nullptr;  // for a list built in the program
    size_t place_ = 0;              // for a list read from a text
  };

  iterator begin() const;
  iterator end() const;
  size_t size() const { return size_; }

 private:
  const Value& list_;
  mutable Value current_;
  size_t size_ = 0;
};

// The objects of a list as rows of fields: each is read into `fields` as its row is reached.
class FieldRows {
 public:
  // As with Items, the list must outlive the rows: a temporary one is refused.
  FieldRows(const Value& list, FieldReader& fields) : items_(list), fields_(fields) {}
  FieldRows(const Value&& list, FieldReader& fields) = delete;

  class iterator {
   public:
    const FieldReader& operator*() const {
      fields_->Read(*item_);
      return *fields_;
    }
    iterator& operator++() {
      ++item_;
      return *this;
    }
    bool operator==(const iterator& other) const { return item_ == other.item_; }

   private:
    friend class FieldRows;
    iterator(Items::iterator item, FieldReader* fields) : item_(item), fields_(fields) {}
    Items::iterator item_;
    FieldReader* fields_;
  };

  iterator begin() const { return iterator(items_.begin(), &fields_); }
  iterator end() const { return iterator(items_.end(), &fields_); }
  size_t size() const { return items_.size(); }

 private:
  Items items_;
  FieldReader& fields_;
};

}  // namespace orvex::platform::json
