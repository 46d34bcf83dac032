/*
 * Orders and matches keys by their raw bytes, and remembers one object's key sequence. Keep stores
 * the sequence; Same checks another against it, cheapest test first: the count, then where each
 * key is held, then its bytes.
 */
#include "platform/json/keys.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace orvex::platform::json {
namespace {

uint64_t Load8(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

}  // namespace

// Eight bytes at a time while they are equal: a word read in big-endian order compares as its
// bytes do, first byte first.
int CompareKeys(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x = Load8(a.data() + i);
    uint64_t y = Load8(b.data() + i);
    if (x != y) {
      // On little-endian machines the first byte loads as the lowest, so without the swap the last
      // differing byte would decide.
      if constexpr (std::endian::native == std::endian::little) {
        x = __builtin_bswap64(x);
        y = __builtin_bswap64(y);
      }
      return x < y ? -1 : 1;
    }
  }
  for (; i < n; ++i) {
    if (a[i] != b[i])
      return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  size_t i = 0;
  for (; i + 8 <= a.size(); i += 8) {
    if (Load8(a.data() + i) != Load8(b.data() + i)) return false;
  }
  for (; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

bool KeySequence::Same(const Member* members, size_t n, uint64_t document) {
  // Equal counts also keep the indexes into heldAt_ and ends_ in range.
  if (ends_.size() != n) return false;
  const bool sameDocument = document == document_;
  uint32_t from = 0;
  for (size_t k = 0; k < n; ++k) {
    const std::string_view key = members[k].first;
    const bool heldThere =
        sameDocument && heldAt_[k] == key.data() && ends_[k] - from == key.size();
    if (!heldThere) {
      if (!SameKey(std::string_view(keys_.data() + from, ends_[k] - from), key)) return false;
      // The bytes matched, so the new place is noted and the next check can skip them.
      heldAt_[k] = key.data();
    }
    from = ends_[k];
  }
  // Set last, once each place in heldAt_ belongs to this document.
  document_ = document;
  return true;
}

void KeySequence::Keep(const Member* members, size_t n, uint64_t document) {
  clear();
  document_ = document;
  for (size_t k = 0; k < n; ++k) {
    keys_.append(members[k].first);
    // Keys id and name give idname in keys_ and 2, 6 in ends_.
    ends_.push_back(static_cast<uint32_t>(keys_.size()));
    heldAt_.push_back(members[k].first.data());
  }
}

void KeySequence::clear() {
  keys_.clear();
  ends_.clear();
  heldAt_.clear();
}

}  // namespace orvex::platform::json
