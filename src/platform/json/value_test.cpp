/*
 * Checks that a value read in place from parsed text behaves like the same value built in the
 * program. Owned rebuilds a parsed value through its reading calls, and the two forms are then
 * compared by their indented and compact JSON, their formatted text and operator==. Further tests
 * cover output handed over in several pieces, failures that must leave the output empty, and
 * copies changed without touching their source. The order of calls matters in the member tests,
 * because laying out an object switches find and member to another look-up path.
 */
#include "platform/json/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/format/value_text.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"
#include "platform/output/writer.h"

namespace orvex::platform::json {
namespace {

// The same value built in the program, level by level, through the reading interface.
Value Owned(const Value& v) {
  // Recursion copies each level into new storage, so nothing in the result refers to the document.
  // Going through as_object also means repeated keys have already been reduced to the last one.
  switch (v.kind()) {
    case Value::Kind::Null:
      return Value();
    case Value::Kind::Bool:
      return Value(v.as_bool());
    case Value::Kind::Number:
      return Value(v.as_number());
    case Value::Kind::String:
      return Value(v.as_string());
    case Value::Kind::List: {
      Value::List items;
      for (const Value& e : v.as_list()) items.push_back(Owned(e));
      return Value(std::move(items));
    }
    case Value::Kind::Object: {
      Value::Object::Members members;
      for (const auto& [k, e] : v.as_object()) members.emplace_back(k, Owned(e));
      return Value(Value::Object::FromMembers(std::move(members)));
    }
  }
  return Value();
}

std::string Indented(const Value& v) {
  // A failure is turned into text rather than asserted, so it shows up in the caller's comparison
  // together with its message.
  auto text = EncodeIndented(v);
  return text.ok() ? *text : "error: " + text.error().message();
}

// Texts written straight from the parsed document must read exactly as the same value built in
// the program: key order, repeated keys, escapes, repaired bytes, numbers and nesting.
TEST(ParsedValue, WritesAsTheSameValueBuiltInTheProgram) {
  // In the number cases, -0 is expected as 0 but -0.0 as -0, and -9007199254740993 comes back as
  // -9007199254740992 because a double cannot hold every whole number beyond 2^53. In the invalid
  // UTF-8 case the three bytes ed a0 80 become three replacement characters, one for each byte.
  struct Case {
    const char* name;
    std::string text;
    std::string indented;  // empty: only compared with the built value
  } cases[] = {
      {"repeated keys, last wins, in byte order", R"({"b":1,"a":2,"b":3,"B":4,"a":{"x":1}})",
       "{\n  \"B\": 4,\n  \"a\": {\n    \"x\": 1\n  },\n  \"b\": 3\n}"},
      {"repeated keys deep inside lists", R"([{"k":[{"z":1,"z":[2]}],"k":[{"y":0}]}])",
       "[\n  {\n    \"k\": [\n      {\n        \"y\": 0\n      }\n    ]\n  }\n]"},
      {"escaped keys compared by their text", R"({"\u0061":1,"a":2,"\u00e9":3,"e":4})",
       "{\n  \"a\": 2,\n  \"e\": 4,\n  \"\u00e9\": 3\n}"},
      {"invalid UTF-8 in keys and texts", "{\"k\xff\":\"v\xc3\",\"k\":\"\xed\xa0\x80\"}",
       "{\n  \"k\": \"\uFFFD\uFFFD\uFFFD\",\n  \"k\uFFFD\": \"v\uFFFD\"\n}"},
      {"html signs, controls and line separators",
       R"(["<a>&", "\u0001\b\f\n\r\t\"\\", "\u2028\u2029\u007f"])",
       "[\n  \"\\u003ca\\u003e\\u0026\",\n  \"\\u0001\\b\\f\\n\\r\\t\\\"\\\\\",\n  "
       "\"\\u2028\\u2029\x7f\"\n]"},
      {"numbers", "[0,-0,-0.0,9007199254740992,-9007199254740993,1e-7,0.000001,52589524,0.1,-1.5]",
       "[\n  0,\n  0,\n  -0,\n  9007199254740992,\n  -9007199254740992,\n  1e-7,\n  0.000001,\n"
       "  52589524,\n  0.1,\n  -1.5\n]"},
      {"numbers at the edges of 64 bits and of doubles",
       "[9007199254740993,9223372036854775807,-9223372036854775808,18446744073709551615,"
       "18446744073709551616,-9223372036854775809,1e21,999999999999999999999,5e-324,"
       "1.7976931348623157e308,123456789012345678901234567890]",
       ""},
      {"empty lists and objects", R"({"a":[],"b":{},"c":[[],{}]})",
       "{\n  \"a\": [],\n  \"b\": {},\n  \"c\": [\n    [],\n    {}\n  ]\n}"},
      {"a lone text", R"("x")", "\"x\""},
      {"a lone number", "12", "12"},
      {"null", "null", "null"},
      {"deep nesting", std::string(900, '[') + std::string(900, ']'), ""},
      {"deep objects",
       [] {
         std::string s;
         // Puts "b" before "a" at each of the 600 levels, so the keys have to be reordered at
         // every depth and not just at the top.
         for (int i = 0; i < 600; ++i) s += "{\"b\":1,\"a\":";
         return s + "2" + std::string(600, '}');
       }(),
       ""},
      {"a very long text", "[\"" + std::string(3 << 20, 'x') + "<\\n>\"]", ""},
  };
  for (const Case& c : cases) {
    auto parsed = Parse(c.text);
    ASSERT_TRUE(parsed.ok()) << c.name << ": " << parsed.error().message();
    Value built = Owned(*parsed);
    // Makes sure the comparison means something: a value that still pointed into the document
    // could be written by the same direct route as the parsed one.
    ASSERT_EQ(built.document(), nullptr);
    const std::string fromDocument = Indented(*parsed);
    EXPECT_EQ(fromDocument, Indented(built)) << c.name;
    EXPECT_EQ(EncodeCompact(*parsed).value(), EncodeCompact(built).value()) << c.name;
    if (!c.indented.empty()) {
      // The fixed text catches a mistake that both forms share, which comparing them with each
      // other would miss.
      EXPECT_EQ(fromDocument, c.indented) << c.name;
    }
    EXPECT_EQ(format::V(*parsed), format::V(built)) << c.name;
    EXPECT_EQ(*parsed, built) << c.name;
  }
}

TEST(ParsedValue, PrintsInPiecesExactlyAsInOne) {
  // Larger than one piece of the writer, so that it is handed over in several.
  std::string text = "[";
  // Each record has its keys out of byte order, an escape to be decoded and signs to be escaped,
  // so the output cannot be a plain copy of the input, wherever a piece ends.
  for (int i = 0; i < 40000; ++i) {
    if (i) text += ",";
    text += R"({"n":)" + std::to_string(i) + R"(,"t":"\u00e9<)" + std::to_string(i) +
            R"(>","b":true,"a":null})";
  }
  text += "]";
  auto parsed = Parse(text);
  ASSERT_TRUE(parsed.ok()) << parsed.error().message();
  output::StringWriter out;
  // The returned status holds a value on failure, so false means success.
  ASSERT_FALSE(PrintIndented(*parsed, out));
  // Confirms that the output is longer than one piece; otherwise the comparison below would not
  // exercise the hand-over.
  EXPECT_GT(out.text().size(), Encoder::kPiece);
  EXPECT_EQ(out.text(), Indented(Owned(*parsed)) + "\n");

  output::StringWriter list;
  // The separate values must print just as one list value holding them would, followed by a
  // newline.
  ASSERT_FALSE(PrintIndentedList({*parsed, Value("x")}, list));
  EXPECT_EQ(list.text(), Indented(Value(Value::List{Owned(*parsed), Value("x")})) + "\n");
}

TEST(ParsedValue, PrintsNothingWhenAValueCannotBeWritten) {
  auto parsed = Parse(R"({"a":1})");
  ASSERT_TRUE(parsed.ok());
  // The NaN comes after a member that can be written, so the failure arises once some text has
  // already been produced. None of that text may reach the output.
  Value bad(Value::List{*parsed, Value(std::nan(""))});
  output::StringWriter out;
  auto failed = PrintIndented(bad, out);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->message(), "failed to format JSON: unsupported value: NaN");
  EXPECT_EQ(out.text(), "");
  // Here the NaN sits one level deeper, in the second value of the list. The same writer is used
  // again, which works because the first failure left it empty.
  failed = PrintIndentedList({*parsed, bad}, out);
  ASSERT_TRUE(failed);
  EXPECT_EQ(out.text(), "");
}

TEST(ParsedValue, ReadsMembersAndChangesLikeABuiltValue) {
  auto parsed = Parse(R"({"k":1,"j":[1,"x"],"k":2,"s":"t"})");
  ASSERT_TRUE(parsed.ok());
  Value v = *parsed;
  // These look-ups run before as_object, so they scan the document's keys. Calling as_object first
  // would make find use the laid-out object instead.
  ASSERT_NE(v.find("k"), nullptr);
  EXPECT_EQ(v.find("k")->as_number(), 2);  // the last of a repeated key
  EXPECT_EQ(v.find("K"), nullptr);
  EXPECT_EQ(v.find("j")->as_list()[1].as_string(), "x");
  EXPECT_EQ(v.find("s")->text(), "t");
  EXPECT_EQ(v.find("s")->find("x"), nullptr);  // not an object
  // Four members were read but "k" is repeated, which leaves "j", "k" and "s".
  EXPECT_EQ(v.as_object().size(), 3u);

  // A copy that is changed leaves the parsed value as it was.
  Value changed = v;
  // The copy shares the layout that as_object made above, so this call has to take its own object
  // before "a" is inserted; otherwise the new member would appear in v as well.
  changed.as_object()["a"] = Value("new");
  // "j" is still a place in the document after the outer object was copied, so as_list makes a
  // second private copy, of the list alone.
  changed.as_object()["j"].as_list().push_back(Value(true));
  EXPECT_EQ(Indented(changed),
            "{\n  \"a\": \"new\",\n  \"j\": [\n    1,\n    \"x\",\n    true\n  ],\n  \"k\": 2,\n"
            "  \"s\": \"t\"\n}");
  EXPECT_EQ(Indented(v), "{\n  \"j\": [\n    1,\n    \"x\"\n  ],\n  \"k\": 2,\n  \"s\": \"t\"\n}");
}

TEST(ParsedValue, MemberReadsLikeFind) {
  auto parsed = Parse(R"({"k":1,"j":[1,"x"],"k":2,"s":"t","":null})");
  ASSERT_TRUE(parsed.ok());
  const Value built = Value::Object{{"k", 2}, {"s", "t"}};
  const Value& read = *parsed;
  // Runs the same checks on both forms: the parsed one is scanned in the document, the built one
  // goes through find and returns a copy.
  for (const Value* v : {&read, &built}) {
    EXPECT_EQ(v->member("k"), Value(2));  // the last of a repeated key
    EXPECT_EQ(v->member("s"), Value("t"));
    EXPECT_TRUE(v->member("K").is_null());
    EXPECT_TRUE(v->member("s").member("x").is_null());  // not an object
  }
  EXPECT_EQ(parsed->member("j").as_list()[1].text(), "x");
  // A member that holds null and a missing member look the same through member; find tells them
  // apart by returning nullptr for the missing one.
  EXPECT_TRUE(parsed->member("").is_null());
  // Laid out first or not, the answer is the same.
  (void)parsed->as_object();
  // With the object laid out, member now answers from it instead of scanning the text, and must
  // still give the last "k".
  EXPECT_EQ(parsed->member("k"), Value(2));
}

TEST(ParsedValue, ParsingAStringLeavesItAsItWas) {
  // The loop variable is a copy, because the elements of the initializer list are const and the
  // test needs a string that can be changed.
  for (std::string text : {std::string(R"({"b":[1,2],"a":"x"})"), std::string("[1e400]"),
                           std::string("\"a\xff\""), std::string("12")}) {
    // Kept as a separate copy so that a change made to text during parsing would be noticed, and
    // so that the second parse starts from the original bytes.
    const std::string before = text;
    text.shrink_to_fit();
    auto fromString = Parse(text);
    EXPECT_EQ(text, before);
    auto fromView = Parse(std::string_view(before));
    // Whether a text such as [1e400] is accepted is not fixed here; both ways of passing it must
    // agree on the outcome, and then on the value or the message.
    ASSERT_EQ(fromString.ok(), fromView.ok()) << before;
    if (fromString.ok()) {
      EXPECT_EQ(*fromString, *fromView) << before;
    } else {
      EXPECT_EQ(fromString.error().message(), fromView.error().message());
    }
  }
}

}  // namespace
}  // namespace orvex::platform::json
