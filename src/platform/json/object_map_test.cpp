/*
 * Checks ObjectMap with int values filled in two ways: through FromMembers, where the last of a
 * repeated key wins, and through the map-like interface, whose initializer list keeps the first.
 * Contents turns a map into a vector of pairs, so one comparison covers order, keys, values and
 * length.
 */
#include "platform/json/object_map.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace orvex::platform::json {
namespace {

using Map = ObjectMap<int>;
using Pairs = std::vector<std::pair<std::string, int>>;

Pairs Contents(const Map& m) {
  return Pairs(m.begin(), m.end());
}

// Bytes compare as unsigned: 0xC3, which starts the two-byte letter, sorts after 'z' (0x7A).
TEST(ObjectMap, FromMembersSortsByBytesAndKeepsTheLastOfARepeatedKey) {
  struct Case {
    const char* name;
    Map::Members in;
    Pairs want;
  } cases[] = {
      {"empty", {}, {}},
      {"already sorted", {{"a", 1}, {"b", 2}}, {{"a", 1}, {"b", 2}}},
      {"reversed", {{"b", 1}, {"a", 2}, {"B", 3}}, {{"B", 3}, {"a", 2}, {"b", 1}}},
      {"repeated key", {{"k", 1}, {"a", 0}, {"k", 2}, {"k", 3}}, {{"a", 0}, {"k", 3}}},
      {"repeated in order", {{"a", 1}, {"a", 2}}, {{"a", 2}}},
      {"byte order, not letter order",
       {{"\xc3\xa9", 1}, {"z", 2}, {"", 3}},
       {{"", 3}, {"z", 2}, {"\xc3\xa9", 1}}},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Contents(Map::FromMembers(std::move(c.in))), c.want) << c.name;
  }
}

TEST(ObjectMap, BehavesLikeAnOrderedMap) {
  Map m{{"b", 1}, {"a", 2}, {"b", 9}};  // as with std::map, the first of a repeated key stays
  EXPECT_EQ(Contents(m), (Pairs{{"a", 2}, {"b", 1}}));
  EXPECT_EQ(m.size(), 2u);
  EXPECT_FALSE(m.empty());

  // Asserted, not expected, because the next line dereferences the iterator.
  ASSERT_NE(m.find("a"), m.end());
  EXPECT_EQ(m.find("a")->second, 2);
  EXPECT_EQ(m.find("c"), m.end());
  EXPECT_EQ(m.find("A"), m.end());
  EXPECT_EQ(m.count("b"), 1u);
  EXPECT_FALSE(m.contains(""));

  m["c"] = 3;  // inserted in order
  m["a"] += 10;
  EXPECT_FALSE(m.emplace("c", 4).second);
  EXPECT_TRUE(m.insert({"0", 0}).second);
  // False means the key was already there, yet its value still changes: b goes from 1 to 5,
  // whereas the emplace above left c at 3.
  EXPECT_FALSE(m.insert_or_assign("b", 5).second);
  EXPECT_TRUE(m.insert_or_assign("d", 6).second);
  EXPECT_EQ(Contents(m), (Pairs{{"0", 0}, {"a", 12}, {"b", 5}, {"c", 3}, {"d", 6}}));

  EXPECT_EQ(m.erase("a"), 1u);
  EXPECT_EQ(m.erase("a"), 0u);
  EXPECT_EQ(Contents(m), (Pairs{{"0", 0}, {"b", 5}, {"c", 3}, {"d", 6}}));

  Map copy = m;
  EXPECT_EQ(copy, m);
  // Writing to the copy must not reach m, so they differ at b: 0 against 5.
  copy["b"] = 0;
  EXPECT_FALSE(copy == m);
  m.clear();
  EXPECT_TRUE(m.empty());
}

}  // namespace
}  // namespace orvex::platform::json
