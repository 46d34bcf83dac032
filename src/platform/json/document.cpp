#include "platform/json/document.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace orvex::platform::json {
namespace {

using Member = std::pair<std::string_view, size_t>;

uint64_t Load8(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Plain ascending byte order, eight bytes at a time, with no library call per comparison:
// below zero when a comes first.
int KeyCompare(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x = Load8(a.data() + i);
    uint64_t y = Load8(b.data() + i);
    if (x != y) {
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

// The members of an object read from a text: (key, place of the key) in the order received.
// Gives whether the keys came in strictly ascending order already.
bool Received(const Document& doc, size_t place, std::vector<Member>& out) {
  const size_t base = out.size();
  const size_t end = doc.End(place);
  bool ordered = true;
  for (size_t i = place + 1; i < end; i = doc.After(i + 1)) {
    std::string_view key = doc.Text(i);
    if (ordered && out.size() > base && KeyCompare(out.back().first, key) >= 0) ordered = false;
    out.emplace_back(key, i);
  }
  return ordered;
}

// The positions of the members to write, in key order; of a repeated key only the last one.
void SortedPositions(const Member* members, size_t n, std::vector<uint32_t>& order) {
  order.resize(n);
  std::iota(order.begin(), order.end(), uint32_t{0});
  // Positions grow with the place in the text, so the last of equal keys sorts last.
  std::sort(order.begin(), order.end(), [members](uint32_t a, uint32_t b) {
    const int c = KeyCompare(members[a].first, members[b].first);
    return c < 0 || (c == 0 && a < b);
  });
  size_t kept = 0;
  for (size_t k = 0; k < n; ++k) {
    if (k + 1 < n && SameKey(members[order[k]].first, members[order[k + 1]].first)) continue;
    order[kept++] = order[k];
  }
  order.resize(kept);
}

}  // namespace

void Document::Members(size_t place, std::vector<std::pair<std::string_view, size_t>>& out) const {
  const size_t base = out.size();
  if (Received(*this, place, out)) return;
  std::vector<uint32_t> order;
  SortedPositions(out.data() + base, out.size() - base, order);
  std::vector<Member> received(out.begin() + static_cast<std::ptrdiff_t>(base), out.end());
  out.resize(base);
  for (uint32_t k : order) out.push_back(received[k]);
}

bool MemberOrder::Same(Sorted& s, const Member* members, size_t n) {
  if (s.ends.size() != n) return false;
  const bool known = s.document == document_;
  uint32_t from = 0;
  for (size_t k = 0; k < n; ++k) {
    const std::string_view key = members[k].first;
    if (!known || s.seen[k] != key.data() || s.ends[k] - from != key.size()) {
      if (!SameKey(std::string_view(s.keys.data() + from, s.ends[k] - from), key)) return false;
      s.seen[k] = key.data();
    }
    from = s.ends[k];
  }
  s.document = document_;
  return true;
}

void MemberOrder::Members(const Document& doc, size_t place, size_t depth,
                          std::vector<std::pair<std::string_view, size_t>>& out) {
  received_.clear();
  if (Received(doc, place, received_)) {
    out.insert(out.end(), received_.begin(), received_.end());
    return;
  }
  if (sorted_.size() <= depth) sorted_.resize(depth + 1);
  Sorted& s = sorted_[depth];
  if (!Same(s, received_.data(), received_.size())) {
    s.keys.clear();
    s.ends.clear();
    s.seen.clear();
    s.document = document_;
    for (const Member& m : received_) {
      s.keys.append(m.first);
      s.ends.push_back(static_cast<uint32_t>(s.keys.size()));
      s.seen.push_back(m.first.data());
    }
    SortedPositions(received_.data(), received_.size(), s.order);
  }
  for (uint32_t k : s.order) out.push_back(received_[k]);
}

}  // namespace orvex::platform::json
