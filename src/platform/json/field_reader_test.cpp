#include "platform/json/field_reader.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "platform/json/testing.h"

namespace orvex::platform::json {
namespace {

using testing::ParseOrFail;

TEST(FieldReaderTest, ReadsTheNamedMembersOfEachObject) {
  struct Case {
    const char* name;
    Value object;
    std::vector<Value> want;  // for the keys a, b, c
  };
  std::vector<Case> cases = {
      {"in key order", ParseOrFail(R"({"a":1,"b":"x","c":null})"), {1, "x", Value()}},
      {"out of order, with others", ParseOrFail(R"({"z":0,"c":3,"a":1,"y":[]})"), {1, Value(), 3}},
      {"the last of a repeated key", ParseOrFail(R"({"a":1,"b":2,"a":3})"), {3, 2, Value()}},
      {"keys differ in case", ParseOrFail(R"({"A":1,"b":2})"), {Value(), 2, Value()}},
      {"nested values",
       ParseOrFail(R"({"a":{"b":1},"b":[1,2]})"),
       {Value(Value::Object{{"b", 1}}), Value(Value::List{1, 2}), Value()}},
      {"empty object", ParseOrFail("{}"), {Value(), Value(), Value()}},
      {"not an object", ParseOrFail("[1,2]"), {Value(), Value(), Value()}},
      {"built in the program", Value(Value::Object{{"b", "y"}, {"c", true}}), {Value(), "y", true}},
  };
  FieldReader fields({"a", "b", "c"});
  for (const Case& c : cases) {
    fields.Read(c.object);
    for (size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_EQ(fields[i], c.want[i]) << c.name << ", key " << i;
    }
  }
}

TEST(FieldReaderTest, ValuesReadFromOneObjectDoNotLeakIntoTheNext) {
  Value list = ParseOrFail(R"([{"a":1,"b":2},{"b":3},{"a":{"x":1}}])");
  FieldReader fields({"a", "b"});
  std::vector<std::pair<Value, Value>> seen;
  FieldRows rows(list, fields);
  EXPECT_EQ(rows.size(), 3u);
  for (const FieldReader& row : rows) seen.emplace_back(row[0], row[1]);
  std::vector<std::pair<Value, Value>> want = {
      {1, 2}, {Value(), 3}, {Value(Value::Object{{"x", 1}}), Value()}};
  EXPECT_EQ(seen, want);
}

TEST(FieldReaderTest, RecordsWhoseKeysChangePlaces) {
  // Records in a row hold their keys' texts once; a record whose keys come in another order,
  // or with another key at a place, is read by its keys all the same.
  struct Case {
    const char* name;
    const char* list;
    std::vector<std::pair<Value, Value>> want;  // for the keys a, b
  };
  std::vector<Case> cases = {
      {"the same keys throughout",
       R"([{"a":1,"b":2},{"a":3,"b":4},{"a":5,"b":6}])",
       {{1, 2}, {3, 4}, {5, 6}}},
      {"keys turned round, then back",
       R"([{"a":1,"b":2},{"b":3,"a":4},{"a":5,"b":6}])",
       {{1, 2}, {4, 3}, {5, 6}}},
      {"another key at a place",
       R"([{"a":1,"b":2},{"a":3,"c":4},{"c":5,"b":6},{"a":7,"b":8}])",
       {{1, 2}, {3, Value()}, {Value(), 6}, {7, 8}}},
      {"a longer key at a place",
       R"([{"a":1,"b":2},{"a":3,"bb":4},{"a":5,"b":6}])",
       {{1, 2}, {3, Value()}, {5, 6}}},
  };
  FieldReader fields({"a", "b"});
  for (const Case& c : cases) {
    Value list = ParseOrFail(c.list);
    std::vector<std::pair<Value, Value>> seen;
    for (const FieldReader& row : FieldRows(list, fields)) seen.emplace_back(row[0], row[1]);
    EXPECT_EQ(seen, c.want) << c.name;
  }
}

// Items and rows keep the list they read by reference: one made for the call, such as the
// member of an answer looked up in place, would be gone before the first item is read. Such a
// list does not compile; a list that has a name does.
static_assert(std::is_constructible_v<Items, const Value&>);
static_assert(!std::is_constructible_v<Items, Value>);
static_assert(!std::is_constructible_v<Items, const Value>);
static_assert(!std::is_constructible_v<Items, Value::List>);
static_assert(std::is_constructible_v<FieldRows, const Value&, FieldReader&>);
static_assert(!std::is_constructible_v<FieldRows, Value, FieldReader&>);
static_assert(!std::is_constructible_v<FieldRows, const Value, FieldReader&>);

TEST(ItemsTest, VisitsEachItemOfAList) {
  struct Case {
    const char* name;
    Value list;
    std::vector<Value> want;
  };
  std::vector<Case> cases = {
      {"parsed",
       ParseOrFail(R"([1,"two",[3],{"four":4},null,5.5])"),
       {1, "two", Value(Value::List{3}), Value(Value::Object{{"four", 4}}), Value(), 5.5}},
      {"empty", ParseOrFail("[]"), {}},
      {"an object is no list", ParseOrFail(R"({"a":1})"), {}},
      {"a text is no list", ParseOrFail(R"("abc")"), {}},
      {"built in the program", Value(Value::List{true, "x"}), {true, "x"}},
      {"absent", Value(), {}},
  };
  for (const Case& c : cases) {
    Items items(c.list);
    std::vector<Value> got;
    for (const Value& item : items) got.push_back(item);
    EXPECT_EQ(got, c.want) << c.name;
    EXPECT_EQ(items.size(), c.want.size()) << c.name;
  }
}

}  // namespace
}  // namespace orvex::platform::json
