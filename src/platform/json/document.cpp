#include "platform/json/document.h"

#include <algorithm>
#include <numeric>

namespace orvex::platform::json {
namespace {

// The members of an object read from a text: (key, place of the key) in the order received.
// Gives whether the keys came in strictly ascending order already.
bool Received(const Document& doc, size_t place, std::vector<Member>& out) {
  const size_t base = out.size();
  const size_t end = doc.End(place);
  bool ordered = true;
  for (size_t i = place + 1; i < end; i = doc.After(i + 1)) {
    std::string_view key = doc.Text(i);
    if (ordered && out.size() > base && CompareKeys(out.back().first, key) >= 0) ordered = false;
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
    const int c = CompareKeys(members[a].first, members[b].first);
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

void MemberOrder::Members(const Document& doc, size_t place, size_t depth,
                          std::vector<std::pair<std::string_view, size_t>>& out) {
  received_.clear();
  if (Received(doc, place, received_)) {
    out.insert(out.end(), received_.begin(), received_.end());
    return;
  }
  if (sorted_.size() <= depth) sorted_.resize(depth + 1);
  Sorted& s = sorted_[depth];
  if (!s.keys.Same(received_.data(), received_.size(), document_)) {
    s.keys.Keep(received_.data(), received_.size(), document_);
    SortedPositions(received_.data(), received_.size(), s.order);
  }
  for (uint32_t k : s.order) out.push_back(received_[k]);
}

}  // namespace orvex::platform::json
