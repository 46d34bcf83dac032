/*
 * Finds subcommands whose names resemble a mistyped word. SuggestionsFor lowers both texts and
 * keeps a name that is a near miss by EditDistance or that starts with the word. EditDistance
 * compares code points and does not fold case itself.
 */
#include "platform/cli/suggest.h"

#include <algorithm>

#include "platform/text/unicode.h"

namespace orvex::platform::cli {
namespace {

constexpr size_t kMaxDistance = 2;

}  // namespace

size_t EditDistance(std::u32string_view a, std::u32string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // One row serves the whole table: diagonal keeps the previous row's value at j - 1, which
    // row[j - 1] no longer holds.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + cost});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::vector<std::string> SuggestionsFor(const Command& cmd, std::string_view word) {
  std::vector<std::string> out;
  const std::u32string typed = text::LowerRunes(word);
  for (const auto& c : cmd.Commands()) {
    if (!c->IsAvailable()) continue;
    const std::u32string name = text::LowerRunes(c->Name());
    // A very long word cannot be near a short name; skip the quadratic work.
    bool near =
        typed.size() <= name.size() + kMaxDistance && EditDistance(typed, name) <= kMaxDistance;
    // An empty word is a prefix of every name, so it brings up every available command.
    if (near || name.compare(0, typed.size(), typed) == 0) out.push_back(c->Name());
  }
  return out;
}

}  // namespace orvex::platform::cli
