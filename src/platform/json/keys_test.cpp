#include "platform/json/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvex::platform::json {
namespace {

// The plain twins: one byte at a time, bytes as unsigned.
int CompareByteByByte(std::string_view a, std::string_view b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]);
    const unsigned char y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Keys that differ from a plain key at one place by bytes from each end of the range, and keys
// one byte shorter or longer, at every length from 0 to 20: where the words are cut, the last
// bytes after the words, and bytes whose order differs when read signed.
TEST(KeysTest, CompareAsTheByteByByteReferenceDoes) {
  const std::vector<unsigned char> bytes = {0x00, 0x01, 'a', 'b', 0x7F, 0x80, 0xC3, 0xFF};
  size_t wrong = 0;
  for (size_t length = 0; length <= 20; ++length) {
    std::vector<std::string> keys;
    for (unsigned char fill : bytes) keys.push_back(std::string(length, static_cast<char>(fill)));
    for (size_t at = 0; at < length; ++at) {
      for (unsigned char other : bytes) {
        std::string key(length, 'a');
        key[at] = static_cast<char>(other);
        keys.push_back(key);
      }
    }
    keys.push_back(std::string(length + 1, 'a'));
    for (const std::string& a : keys) {
      for (const std::string& b : keys) {
        const int want = CompareByteByByte(a, b);
        if ((CompareKeys(a, b) != want || SameKey(a, b) != (want == 0)) && ++wrong <= 5) {
          ADD_FAILURE() << ::testing::PrintToString(a) << " against "
                        << ::testing::PrintToString(b);
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0u);
}

std::vector<Member> Members(const std::vector<std::string_view>& keys) {
  std::vector<Member> members;
  for (std::string_view k : keys) members.emplace_back(k, 0);
  return members;
}

TEST(KeysTest, SequenceComparesKeysAsTheyStand) {
  const std::string held = "idname";
  const std::string_view id(held.data(), 2);
  const std::string_view name(held.data() + 2, 4);
  KeySequence kept;
  const std::vector<Member> first = Members({id, name});
  EXPECT_FALSE(kept.Same(first.data(), first.size(), 1));
  kept.Keep(first.data(), first.size(), 1);
  EXPECT_TRUE(kept.Same(first.data(), first.size(), 1));

  // The same keys held elsewhere, fewer keys, other keys of the same sizes.
  const std::string copy = "idname";
  const std::vector<Member> elsewhere = Members({{copy.data(), 2}, {copy.data() + 2, 4}});
  EXPECT_TRUE(kept.Same(elsewhere.data(), elsewhere.size(), 1));
  const std::vector<Member> fewer = Members({id});
  EXPECT_FALSE(kept.Same(fewer.data(), fewer.size(), 1));
  const std::vector<Member> other = Members({"ix", "nome"});
  EXPECT_FALSE(kept.Same(other.data(), other.size(), 1));
}

// Within one document a key held where the kept one was held is the same text; in another
// document the same place may hold another text, so the bytes are compared again.
TEST(KeysTest, SequenceTrustsAPlaceOnlyWithinItsDocument) {
  std::string held = "idname";
  const std::vector<Member> members = Members({{held.data(), 2}, {held.data() + 2, 4}});
  KeySequence kept;
  kept.Keep(members.data(), members.size(), 1);
  held = "ixnome";  // another document's texts, now held at the same place
  EXPECT_FALSE(kept.Same(members.data(), members.size(), 2));
}

}  // namespace
}  // namespace orvex::platform::json
