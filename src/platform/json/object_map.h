#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace orvex::platform::json {

// The members of a JSON object: a map from text keys to values, held as one vector of
// (key, value) pairs in ascending byte order of the keys, each key once. It offers the part of
// std::map's interface that the program uses; iteration visits the members in key order.
// Compared with a node-based map it needs one allocation per object and walks memory in
// order, which matters for answers with many small objects.
//
// A member's key must not be changed through an iterator (the order would break); its value
// may be. Inserting a new key moves the members after it, so build large objects with
// FromMembers rather than one insertion at a time.
template <class V>
class ObjectMap {
 public:
  using key_type = std::string;
  using mapped_type = V;
  using value_type = std::pair<std::string, V>;
  using Members = std::vector<value_type>;
  using iterator = typename Members::iterator;
  using const_iterator = typename Members::const_iterator;
  using size_type = std::size_t;

  ObjectMap() = default;
  // Of a repeated key the first one is kept, as with std::map.
  ObjectMap(std::initializer_list<value_type> members) {
    for (const value_type& m : members) insert(m);
  }

  // The object made of `members` in any order; of a repeated key the last one wins.
  // Members already in strictly ascending key order are taken over without sorting.
  static ObjectMap FromMembers(Members members) {
    ObjectMap out;
    out.members_ = std::move(members);
    out.Normalize();
    return out;
  }

  iterator begin() { return members_.begin(); }
  iterator end() { return members_.end(); }
  const_iterator begin() const { return members_.begin(); }
  const_iterator end() const { return members_.end(); }
  const_iterator cbegin() const { return members_.cbegin(); }
  const_iterator cend() const { return members_.cend(); }

  size_type size() const { return members_.size(); }
  bool empty() const { return members_.empty(); }
  void clear() { members_.clear(); }

  iterator find(std::string_view key) {
    auto it = LowerBound(key);
    return it != members_.end() && it->first == key ? it : members_.end();
  }
  const_iterator find(std::string_view key) const {
    return const_cast<ObjectMap*>(this)->find(key);
  }
  bool contains(std::string_view key) const { return find(key) != end(); }
  size_type count(std::string_view key) const { return contains(key) ? 1 : 0; }

  // The value under `key`, inserted as a default value when missing.
  V& operator[](std::string key) { return try_emplace(std::move(key)).first->second; }

  // Adds the member unless the key is present; the bool tells whether it was added.
  template <class... Args>
  std::pair<iterator, bool> try_emplace(std::string key, Args&&... args) {
    auto it = LowerBound(key);
    if (it != members_.end() && it->first == key) return {it, false};
    it = members_.emplace(it, std::piecewise_construct, std::forward_as_tuple(std::move(key)),
                          std::forward_as_tuple(std::forward<Args>(args)...));
    return {it, true};
  }
  template <class M>
  std::pair<iterator, bool> emplace(std::string key, M&& value) {
    return try_emplace(std::move(key), std::forward<M>(value));
  }
  std::pair<iterator, bool> insert(value_type member) {
    return try_emplace(std::move(member.first), std::move(member.second));
  }
  // Adds the member or replaces the value of the present key.
  template <class M>
  std::pair<iterator, bool> insert_or_assign(std::string key, M&& value) {
    auto it = find(key);
    if (it == members_.end()) return try_emplace(std::move(key), std::forward<M>(value));
    it->second = std::forward<M>(value);
    return {it, false};
  }

  size_type erase(std::string_view key) {
    auto it = find(key);
    if (it == members_.end()) return 0;
    members_.erase(it);
    return 1;
  }
  iterator erase(const_iterator pos) { return members_.erase(pos); }

  friend bool operator==(const ObjectMap& a, const ObjectMap& b) {
    return a.members_ == b.members_;
  }

 private:
  iterator LowerBound(std::string_view key) {
    return std::lower_bound(members_.begin(), members_.end(), key,
                            [](const value_type& m, std::string_view k) { return m.first < k; });
  }

  // Sorts the members by key, keeping the last of a repeated key.
  void Normalize() {
    auto before = [](const value_type& a, const value_type& b) { return a.first < b.first; };
    if (std::adjacent_find(members_.begin(), members_.end(), [&](const auto& a, const auto& b) {
          return !before(a, b);
        }) == members_.end()) {
      return;  // already strictly ascending
    }
    std::stable_sort(members_.begin(), members_.end(), before);
    size_t kept = 0;
    for (size_t i = 0; i < members_.size(); ++i) {
      if (kept > 0 && members_[kept - 1].first == members_[i].first) {
        members_[kept - 1].second = std::move(members_[i].second);
      } else {
        if (kept != i) members_[kept] = std::move(members_[i]);
        ++kept;
      }
    }
    members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(kept), members_.end());
  }

  Members members_;
};

}  // namespace orvex::platform::json
