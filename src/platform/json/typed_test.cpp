/*
 * Decodes hand-built JSON values into two sample records and checks the resulting fields, the
 * exact error messages and the text written back. Entry holds Person both directly and in a list,
 * so one Decode call runs through the record, list, optional and scalar overloads of DecodeInto,
 * and the error path grows on the way down. Inputs come from Obj rather than from parsed text. The
 * tests share just the two static field tables, which are built on first use and then read.
 */
#include "platform/json/typed.h"

#include <gtest/gtest.h>

namespace orvex::platform::json {
namespace {

struct Person {
  std::optional<int64_t> ID;
  std::string Name;
  static const Fields<Person>& JsonFields() {
    static const Fields<Person> fields =
        Fields<Person>().Add("ID", &Person::ID).Add("Name", &Person::Name);
    return fields;
  }
};

// Some JSON names differ from the member names, such as "repo_id" for RepoID. Error paths are
// built from the declared JSON name, so the messages expected in Failures say repo_id even though
// the C++ field is RepoID.
struct Entry {
  int64_t RepoID = 0;
  std::string Owner;
  double Score = 0;
  bool Foci = false;
  time::Time Date;
  std::optional<time::Time> Seen;
  std::optional<double> Ratio;
  Person Author;
  std::vector<Person> People;
  std::vector<std::string> Details;
  Value Extra;
  static const Fields<Entry>& JsonFields() {
    // The order of the Add calls is the order in which fields are decoded, so with two bad members
    // the error reported is that of the field added first, wherever its key stands in the input.
    static const Fields<Entry> fields = Fields<Entry>()
                                            .Add("repo_id", &Entry::RepoID)
                                            .Add("owner", &Entry::Owner)
                                            .Add("Score", &Entry::Score)
                                            .Add("foci", &Entry::Foci)
                                            .Add("Date", &Entry::Date)
                                            .Add("Seen", &Entry::Seen)
                                            .Add("change_ratio", &Entry::Ratio)
                                            .Add("Author", &Entry::Author)
                                            .Add("People", &Entry::People)
                                            .Add("Details", &Entry::Details)
                                            .Add("Extra", &Entry::Extra);
    return fields;
  }
};

Value Obj(Value::Object o) {
  return Value(std::move(o));
}

TEST(TypedTest, DecodesEveryKindOfField) {
  Value v = Obj({
      {"repo_id", 52589524},
      {"OWNER", "o"},
      {"score", 7.5},
      {"foci", true},
      {"Date", "2025-01-31T14:05:09.5+02:00"},
      {"Seen", Value()},
      {"change_ratio", 0.25},
      {"author", Obj({{"id", -3}, {"Name", "n"}})},
      {"People", Value::List{Obj({{"Name", "p"}}), Value()}},
      {"Details", Value::List{"d1", Value(), "d2"}},
      {"Extra", Value::List{1, "x"}},
      {"unknown", Obj({{"deep", true}})},
  });
  // "OWNER", "score", "author" and the inner "id" differ in case from the declared names, so they
  // are found by the upper-case look-up, while "repo_id" matches exactly.
  Result<Entry> r = Decode<Entry>(v);
  ASSERT_TRUE(r.ok()) << r.error().message();
  EXPECT_EQ(r->RepoID, 52589524);
  EXPECT_EQ(r->Owner, "o");
  EXPECT_EQ(r->Score, 7.5);
  EXPECT_TRUE(r->Foci);
  // The half second becomes 500000000 nanoseconds and the offset +02:00 becomes 7200 seconds.
  EXPECT_EQ(r->Date, time::Time::FromCivil(2025, 1, 31, 14, 5, 9, 500000000, 7200));
  EXPECT_FALSE(r->Seen.has_value());
  EXPECT_EQ(r->Ratio, 0.25);
  EXPECT_EQ(r->Author.ID, -3);
  EXPECT_EQ(r->Author.Name, "n");
  ASSERT_EQ(r->People.size(), 2u);
  EXPECT_EQ(r->People[0].Name, "p");
  EXPECT_FALSE(r->People[0].ID.has_value());
  // The null list element still takes up its slot: the vector is sized to 2 first, then decoding
  // null resets that slot to a default Person.
  EXPECT_EQ(r->People[1].Name, "");
  EXPECT_EQ(r->Details, (std::vector<std::string>{"d1", "", "d2"}));
  EXPECT_EQ(r->Extra, Value(Value::List{1, "x"}));
}

TEST(TypedTest, MissingAndNullKeysGiveZeroValues) {
  // The two inputs take different routes to the same result. With no key, the field's decoder is
  // not called and the value set by T out{} stays; with a null, the decoder runs and has to
  // produce the zero value itself.
  for (const Value& v :
       {Obj({}),
        Obj({{"repo_id", Value()}, {"Date", Value()}, {"People", Value()}, {"Author", Value()}})}) {
    Result<Entry> r = Decode<Entry>(v);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->RepoID, 0);
    EXPECT_TRUE(r->Date.IsZero());
    EXPECT_FALSE(r->Ratio.has_value());
    EXPECT_FALSE(r->Author.ID.has_value());
    EXPECT_TRUE(r->People.empty());
    EXPECT_TRUE(r->Extra.is_null());
  }
}

TEST(TypedTest, ExactKeyPreferred) {
  Result<Person> r = Decode<Person>(Obj({{"NAME", "upper"}, {"Name", "exact"}, {"name", "low"}}));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->Name, "exact");
  // With no exact "Name", both keys match by upper case and the last in byte order wins. "N" sorts
  // before "n", so "NAME" comes before "name" and the result is "low".
  r = Decode<Person>(Obj({{"NAME", "upper"}, {"name", "low"}}));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->Name, "low");
}

TEST(TypedTest, Failures) {
  struct Case {
    Value value;
    std::string message;
  };
  // 9223372036854775808.0 is 2^63, one more than the largest int64_t, so it is the first double
  // above the range. The People case shows the path being joined: "People", then "[1]", then
  // ".ID". In the last case the failure is at the top, where the path is empty and the message has
  // no prefix.
  std::vector<Case> cases = {
      {Obj({{"repo_id", "52589524"}}), "repo_id: want a whole number, got a string"},
      {Obj({{"repo_id", 1.5}}), "repo_id: 1.5 is not a whole number"},
      {Obj({{"repo_id", 9223372036854775808.0}}),
       "repo_id: 9.223372036854776e+18 is out of the 64-bit integer range"},
      {Obj({{"repo_id", 1e21}}), "repo_id: 1e+21 is out of the 64-bit integer range"},
      {Obj({{"owner", 3}}), "owner: want a string, got a number"},
      {Obj({{"Score", "7"}}), "Score: want a number, got a string"},
      {Obj({{"foci", "true"}}), "foci: want a boolean, got a string"},
      {Obj({{"Date", "2025-01-31 14:05:09Z"}}),
       "Date: \"2025-01-31 14:05:09Z\" is not an RFC 3339 date-time"},
      {Obj({{"Date", 5}}), "Date: want an RFC 3339 date-time string, got a number"},
      {Obj({{"Seen", "\x1b[31m"}}), "Seen: \"\\u001b[31m\" is not an RFC 3339 date-time"},
      {Obj({{"Author", Value::List{}}}), "Author: want an object, got a list"},
      {Obj({{"People", Value::List{Obj({}), Obj({{"ID", 0.5}})}}}),
       "People[1].ID: 0.5 is not a whole number"},
      {Obj({{"Details", Value::List{"a", true}}}), "Details[1]: want a string, got a boolean"},
      {Obj({{"People", Obj({})}}), "People: want a list, got an object"},
      {Value("x"), "want an object, got a string"},
  };
  for (const Case& c : cases) {
    Result<Entry> r = Decode<Entry>(c.value);
    ASSERT_FALSE(r.ok()) << c.message;
    EXPECT_EQ(r.error().message(), c.message);
  }
}

TEST(TypedTest, WholeNumberRangeEdges) {
  // The range is not symmetric: -2^63 is exactly INT64_MIN and must be accepted, whereas +2^63 is
  // rejected in Failures.
  Result<Person> r = Decode<Person>(Obj({{"ID", -9223372036854775808.0}}));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->ID, INT64_MIN);
}

TEST(TypedTest, ListsAndMapsOfRecords) {
  Result<std::vector<Person>> list =
      Decode<std::vector<Person>>(Value(Value::List{Obj({{"ID", 1}}), Obj({{"ID", 2}})}));
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[1].ID, 2);

  // A key at the top level becomes the path without a leading dot, so the failing member reads
  // "NPM:y.ID". One bad entry fails the whole map, although "GO:x" decodes.
  Result<std::map<std::string, Person>> map = Decode<std::map<std::string, Person>>(
      Obj({{"GO:x", Obj({{"Name", "a"}})}, {"NPM:y", Obj({{"ID", "z"}})}}));
  ASSERT_FALSE(map.ok());
  EXPECT_EQ(map.error().message(), "NPM:y.ID: want a whole number, got a string");

  // A null at the top gives an empty list and no error, as it does for a list field.
  Result<std::vector<Person>> none = Decode<std::vector<Person>>(Value());
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());
}

TEST(TypedTest, RecordsEncodeInDeclaredOrder) {
  Person p{std::nullopt, "n<"};
  std::string text;
  Encoder e(text, false);
  EncodeValue(e, std::vector<Person>{p, Person{7, ""}});
  EXPECT_EQ(text, R"([{"ID":null,"Name":"n\u003c"},{"ID":7,"Name":""}])");
}

}  // namespace
}  // namespace orvex::platform::json
