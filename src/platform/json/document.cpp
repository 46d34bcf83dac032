#include "platform/json/document.h"

#include <algorithm>
#include <iterator>

namespace orvex::platform::json {

void Document::Members(size_t place, std::vector<std::pair<std::string_view, size_t>>& out) const {
  const size_t base = out.size();
  const size_t end = End(place);
  bool ordered = true;
  for (size_t i = place + 1; i < end; i = After(i + 1)) {
    std::string_view key = Text(i);
    if (out.size() > base && !(out.back().first < key)) ordered = false;
    out.emplace_back(key, i);
  }
  if (ordered) return;
  // Places grow with the position in the text, so the last of equal keys sorts last.
  const auto first = out.begin() + static_cast<std::ptrdiff_t>(base);
  std::sort(first, out.end());
  auto kept = first;
  for (auto it = first; it != out.end(); ++it) {
    if (std::next(it) != out.end() && std::next(it)->first == it->first) continue;
    *kept++ = *it;
  }
  out.erase(kept, out.end());
}

}  // namespace orvex::platform::json
