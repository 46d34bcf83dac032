#include "platform/json/parse.h"
#include "platform/json/parse_bounds.h"
#include "platform/json/testing_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace orvex::platform::json {
namespace {

Value Obj(Value::Object o) {
  return Value(std::move(o));
}
Value Arr(Value::List l) {
  return Value(std::move(l));
}

// The check decides what the parse decides: the same error, or the kind of the same value and
// of the first item of a list that is neither an object nor null; and it leaves the text as it
// was.
void ExpectCheckAgrees(const std::string& text, const ParseBounds& bounds = ParseBounds{}) {
  const std::string shown = text.substr(0, 60);
  Result<Value> parsed = Parse(std::string_view(text), bounds);
  std::string kept = text;
  Result<Outline> checked = Check(kept, bounds);
  EXPECT_TRUE(kept == text) << shown;
  ASSERT_EQ(checked.ok(), parsed.ok())
      << shown << ": " << (parsed.ok() ? checked.error() : parsed.error()).message();
  if (!parsed.ok()) {
    EXPECT_EQ(checked.error().message(), parsed.error().message()) << shown;
    return;
  }
  EXPECT_EQ(checked->kind, parsed->kind()) << shown;
  std::optional<Value::Kind> other;
  if (parsed->is_list()) {
    for (const Value& item : parsed->as_list()) {
      if (item.is_object() || item.is_null()) continue;
      other = item.kind();
      break;
    }
  }
  EXPECT_EQ(checked->otherItem, other) << shown;
}

// Bounds at which a text of some dozens of kilobytes takes the paths of one of many megabytes:
// it is indexed in windows of a few kilobytes, given back as it is read when it is let go, and
// its long texts are read while what lies behind them goes back.
ParseBounds SmallBounds() {
  ParseBounds bounds;
  bounds.tape.window = size_t{4} << 10;
  bounds.tape.giveBackFrom = size_t{64} << 10;
  bounds.tape.giveBackUnit = size_t{4} << 10;
  bounds.tape.longText = size_t{32} << 10;
  return bounds;
}

ParseBounds MostValues(size_t values) {
  ParseBounds bounds;
  bounds.values = values;
  return bounds;
}

TEST(Parse, DecodesEveryKindOfValue) {
  struct Case {
    std::string text;
    Value want;
  } cases[] = {
      {"null", Value()},
      {" true ", Value(true)},
      {"false", Value(false)},
      {"0", Value(0.0)},
      {"-12.5e1", Value(-125.0)},
      {"52589524", Value(52589524.0)},
      {R"("a\"b\\c\n\u00e9\ud83d\ude00")", Value("a\"b\\c\n\u00e9\U0001F600")},
      {"[]", Arr({})},
      {"{}", Obj({})},
      {R"([1, "x", null, [true]])", Arr({1, "x", Value(), Arr({true})})},
      {R"({"b": 1, "a": {"c": []}})", Obj({{"a", Obj({{"c", Arr({})}})}, {"b", 1}})},
      // A repeated key: the last one wins.
      {R"({"k": 1, "k": 2})", Obj({{"k", 2}})},
      {"\n\t[1]\r\n", Arr({1})},
      // Keys are held in byte order; escaped keys are compared by their decoded text.
      {R"({"b":1,"B":2,"a\u0062":3,"":4})", Obj({{"", 4}, {"B", 2}, {"ab", 3}, {"b", 1}})},
      {R"([{"k":1,"j":0,"k":2,"k":3},{"k":{"x":1,"x":[2]}}])",
       Arr({Obj({{"j", 0}, {"k", 3}}), Obj({{"k", Obj({{"x", Arr({2})}})}})})},
      {R"({"a":[[],[[]],{}],"b":[1,{"c":null}]})",
       Obj({{"a", Arr({Arr({}), Arr({Arr({})}), Obj({})})},
            {"b", Arr({1, Obj({{"c", Value()}})})}})},
      {"[9223372036854775807,18446744073709551615,-9223372036854775808,1E2,-0.0]",
       Arr({9223372036854775807.0, 18446744073709551615.0, -9223372036854775808.0, 100.0, -0.0})},
  };
  for (const auto& c : cases) {
    auto got = Parse(c.text);
    ASSERT_TRUE(got.ok()) << c.text << ": " << got.error().message();
    EXPECT_EQ(*got, c.want) << c.text;
    ExpectCheckAgrees(c.text);
  }
}

TEST(Parse, TakesIntegersBeyondSixtyFourBitsAsDoubles) {
  struct Case {
    std::string text;
    double want;
  } cases[] = {
      {"18446744073709551616", 18446744073709551616.0},
      {"-9223372036854775809", -9223372036854775809.0},
      {"123456789012345678901234567890", 1.2345678901234568e29},
      {"[18446744073709551617]", 18446744073709551617.0},
  };
  for (const auto& c : cases) {
    auto got = Parse(c.text);
    ASSERT_TRUE(got.ok()) << c.text << ": " << got.error().message();
    const Value& v = got->is_list() ? got->as_list().at(0) : *got;
    EXPECT_EQ(v.as_number(), c.want) << c.text;
    ExpectCheckAgrees(c.text);
  }
}

TEST(Parse, ReplacesEachInvalidUtf8ByteWithTheReplacementCharacter) {
  struct Case {
    std::string text;
    std::string want;
  } cases[] = {
      {"\"a\xff"
       "b\"",
       "a\uFFFD"
       "b"},
      {"\"\xc3\"", "\uFFFD"},                      // a truncated sequence
      {"\"\xed\xa0\x80\"", "\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
      {"\"\xe2\x82\xac\xfe\"", "\u20AC\uFFFD"},
  };
  for (const auto& c : cases) {
    auto got = Parse(c.text);
    ASSERT_TRUE(got.ok()) << got.error().message();
    EXPECT_EQ(got->as_string(), c.want);
    ExpectCheckAgrees(c.text);
  }
  auto key = Parse("{\"k\x80\": 1}");
  ASSERT_TRUE(key.ok()) << key.error().message();
  EXPECT_NE(key->find("k\uFFFD"), nullptr);
  // A large text read once and then let go is read again repaired: none of it is given back
  // before the bad byte is found, however late it comes.
  const std::string run(size_t{96} << 10, 'a');
  std::string large = "[\"" + run + "\",\"z\xff\"]";
  auto consumed = ParseConsuming(std::move(large), SmallBounds());
  ASSERT_TRUE(consumed.ok()) << consumed.error().message();
  ASSERT_EQ(consumed->as_list().size(), 2u);
  EXPECT_EQ(consumed->as_list()[0].as_string(), run);
  EXPECT_EQ(consumed->as_list()[1].as_string(), "z\uFFFD");
}

// A large text that is not valid UTF-8 is repaired while what was read of it is given back:
// the document is that of the same text parsed without giving anything back, whatever lies
// across the places where pages go back.
TEST(Parse, RepairsALargeTextItLetsGoAsItReads) {
  struct Case {
    const char* name;
    std::string unit;  // repeated past where reading gives pages back
    std::string repaired;
  } cases[] = {
      {"bad bytes among ASCII", std::string(1000, 'a') + "\xff", std::string(1000, 'a') + "\uFFFD"},
      {"sequences cut and whole", "\xe2\x82\xac\xe2\x82\xc3\xa9\xf0\x9f\x98\x80\xed\xa0\x80x",
       "\u20AC\uFFFD\uFFFD\u00E9\U0001F600\uFFFD\uFFFD\uFFFDx"},
      {"every byte bad", "\xfe\xff\x80", "\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    std::string inner, want;
    const ParseBounds bounds = SmallBounds();
    while (inner.size() < bounds.tape.giveBackFrom + (size_t{16} << 10)) {
      inner += c.unit;
      want += c.repaired;
    }
    const std::string text = "[\"" + inner + "\",{\"k\xff\":\"" + inner.substr(0, 4096) + "\"}]";
    auto kept = Parse(std::string_view(text), bounds);
    ASSERT_TRUE(kept.ok()) << c.name << ": " << kept.error().message();
    auto consumed = ParseConsuming(std::string(text), bounds);
    ASSERT_TRUE(consumed.ok()) << c.name << ": " << consumed.error().message();
    EXPECT_TRUE(*consumed == *kept) << c.name;
    ASSERT_EQ(consumed->as_list().size(), 2u) << c.name;
    EXPECT_TRUE(consumed->as_list()[0].as_string() == want) << c.name;
    ExpectCheckAgrees(text, bounds);
  }
}

TEST(Parse, RefusesMalformedText) {
  const char* cases[] = {
      "",
      "   ",
      "{",
      "[1,",
      "[1 2]",
      "[1,]",
      "{\"a\" 1}",
      "{\"a\":1,}",
      "{a:1}",
      "tru",
      "nul",
      "01",
      "1.",
      "-",
      "\"abc",
      "\"\\x\"",
      "\"a\tb\"",
      "[1] x",
      "1 2",
      "{} {}",
      "'a'",
      "1e400",
      "\xff",
      "]",
      // Text around a number too large for 64 bits is checked just as strictly.
      "[18446744073709551616, x]",
      "[18446744073709551616] x",
      "{\"a\":18446744073709551616,}",
      "18446744073709551616 1",
      "[18446744073709551616",
      "{\"a\":18446744073709551616 \"b\":1}",
      // Faults inside lists and objects.
      "[1,,2]",
      "[1}",
      "{\"a\":1]",
      "[\"a\":1]",
      "{\"a\"}",
      "{\"a\":}",
      "{1:2}",
      "[1]]",
      "{\"a\":1}}",
      "[01]",
      "[tru]",
      "[nul]",
      "[1.]",
      "[\"\\u12\"]",
      "{\"a\":-}",
      "[[1]",
      "{\"a\":{\"b\":1}",
  };
  for (const char* text : cases) {
    auto got = Parse(text);
    ASSERT_FALSE(got.ok()) << "accepted: " << text;
    EXPECT_EQ(got.error().message().rfind("invalid JSON: ", 0), 0u) << got.error().message();
    ExpectCheckAgrees(text);
  }
}

TEST(Parse, NamesWhatIsWrong) {
  for (const char* text : {"", "[1 2]", "[1e400]", R"({"a":[1,{"b":1e400}]})", "{} x"}) {
    ExpectCheckAgrees(text);
  }
  EXPECT_EQ(Parse("").error().message(), "invalid JSON: unexpected end of input");
  EXPECT_EQ(
      Parse("[1 2]").error().message(),
      "invalid JSON: malformed structure (a comma, colon, bracket or key is missing or out of "
      "place)");
  EXPECT_EQ(Parse("[1e400]").error().message(), "invalid JSON: invalid number");
  EXPECT_EQ(Parse(R"({"a":[1,{"b":1e400}]})").error().message(), "invalid JSON: invalid number");
  EXPECT_EQ(
      Parse("{} x").error().message(),
      "invalid JSON: malformed structure (a comma, colon, bracket or key is missing or out of "
      "place)");
}

// A list of `values` zeros ("[0,0,...,0]") with `pad` spaces after it.
std::string Zeros(size_t values, size_t pad = 0) {
  std::string text(2 * values + 1 + pad, ' ');
  for (size_t i = 0; i < values; ++i) text[2 * i] = ',', text[2 * i + 1] = '0';
  text[0] = '[';
  text[2 * values] = ']';
  return text;
}

TEST(Parse, RefusesTextsOfTooManyValuesBeforeReadingThem) {
  // With a bound of 4096 values, far enough for the count to add up runs of bytes more than once:
  // the list and its items, 4096 values in all, pass; one more fails.
  const ParseBounds bounds = MostValues(4096);
  const size_t most = bounds.values;
  std::string fits = Zeros(most - 1);
  Result<Value> read = Parse(fits, bounds);
  ASSERT_TRUE(read.ok()) << read.error().message();
  EXPECT_EQ(read->as_list().size(), most - 1);
  ExpectCheckAgrees(fits, bounds);
  for (std::string text : {Zeros(most, 5), "{\"a\":" + Zeros(most - 1) + "}"}) {
    ExpectCheckAgrees(text, bounds);
    Result<Value> refused = ParseConsuming(std::move(text), bounds);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(), TooManyValuesCause(most));
  }
  EXPECT_EQ(TooManyValuesCause(), "the answer holds too many values to read (more than 8388608)");
  EXPECT_EQ(TooManyValuesCause(most), "the answer holds too many values to read (more than 4096)");
  // The text is counted in runs of bytes: wherever the last of its signs falls in a run, and
  // however the text is handed over, it is counted.
  for (size_t lead = 0; lead < 17; ++lead) {
    std::string text = std::string(lead, ' ') + Zeros(most);
    Result<Value> refused =
        lead % 2 == 0 ? Parse(std::string_view(text), bounds) : Parse(text, bounds);
    ASSERT_FALSE(refused.ok()) << lead;
    EXPECT_EQ(refused.error().message(), TooManyValuesCause(most)) << lead;
    ExpectCheckAgrees(text, bounds);
  }
  // Commas, colons and brackets inside texts are no values.
  std::string text = "[\"" + std::string(most, ',') + "\\\"[{:\", 1]";
  read = Parse(text, bounds);
  ASSERT_TRUE(read.ok()) << read.error().message();
  EXPECT_EQ(read->as_list().size(), 2u);
  ExpectCheckAgrees(text, bounds);
}

// `count` copies of `item` separated by commas, in a list.
std::string ListOf(const std::string& item, size_t count) {
  std::string text = "[";
  for (size_t i = 0; i < count; ++i) text += (i == 0 ? "" : ",") + item;
  return text + "]";
}

TEST(Parse, CountsAnEmptyListOrObjectAsOneValue) {
  // With a bound of 64 values: the list and 63 items pass, one item more fails, whatever the
  // items, however they are written.
  const ParseBounds bounds = MostValues(64);
  const struct {
    const char* item;
    size_t values;  // that one item holds
  } cases[] = {
      {"[]", 1},
      {"{}", 1},
      {"[ \n]", 1},
      {"{\t}", 1},
      {"[[]]", 2},
      {"[{},[]]", 3},
      {"{\"a\":[],\"b\":{}}", 5},
      {"{\"[]\":\"{}\"}", 3},
      {"\"[],{}:\"", 1},
      {"0", 1},
  };
  for (const auto& c : cases) {
    const size_t most = (bounds.values - 1) / c.values;
    const std::string fits = ListOf(c.item, most);
    Result<Value> read = Parse(fits, bounds);
    ASSERT_TRUE(read.ok()) << c.item << ": " << read.error().message();
    EXPECT_EQ(read->as_list().size(), most) << c.item;
    ExpectCheckAgrees(fits, bounds);
    const std::string over = ListOf(c.item, (bounds.values + c.values - 1) / c.values);
    Result<Value> refused = Parse(over, bounds);
    ASSERT_FALSE(refused.ok()) << c.item;
    EXPECT_EQ(refused.error().message(), "the answer holds too many values to read (more than 64)")
        << c.item;
    ExpectCheckAgrees(over, bounds);
  }
  // At the program's bound: 4,194,304 empty lists and the list that holds them.
  const std::string empties = ListOf("[]", size_t{1} << 22);
  Result<Value> read = Parse(empties);
  ASSERT_TRUE(read.ok()) << read.error().message();
  EXPECT_EQ(read->as_list().size(), size_t{1} << 22);
}

// The count of the signs that bound the values, sixteen and eight bytes at a time, against a
// plain count: every class of byte at every position of texts of up to 40 bytes, alone and
// before every other class; and runs of signs long enough for the sixteen-byte count to add up
// its sums more than once.
TEST(Parse, CountsMarksAsAPlainCountDoes) {
  size_t failures = 0;
  testing::ForEachSample(testing::ByteClasses(), 'a', [&](std::string_view text) {
    const size_t want = testing::PlainCountMarks(text);
    const size_t got = CountMarks(text.data(), text.size());
    const size_t inWords = CountMarksInWords(text.data(), text.size());
    if ((got != want || inWords != want) && ++failures <= 5) {
      ADD_FAILURE() << "\"" << text << "\": " << got << " and " << inWords << ", not " << want;
    }
  });
  for (size_t length : {16 * 255 - 1, 16 * 255, 16 * 255 + 1, 16 * 600 + 9}) {
    for (char sign : {',', ':', '[', '{'}) {
      const std::string text(length, sign);
      EXPECT_EQ(CountMarks(text.data(), text.size()), length) << sign << length;
      EXPECT_EQ(CountMarksInWords(text.data(), text.size()), length) << sign << length;
    }
  }
}

TEST(Parse, KeepsTheSignOfZero) {
  // An integer zero is positive even when written "-0"; a fraction keeps its sign.
  auto got = Parse("[-0, -0.0, {\"z\": -0.0}]");
  ASSERT_TRUE(got.ok()) << got.error().message();
  EXPECT_FALSE(std::signbit(got->as_list()[0].as_number()));
  EXPECT_TRUE(std::signbit(got->as_list()[1].as_number()));
  EXPECT_TRUE(std::signbit(got->as_list()[2].find("z")->as_number()));
}

TEST(Parse, HandlesDeepButBoundedNesting) {
  std::string deep = std::string(500, '[') + std::string(500, ']');
  EXPECT_TRUE(Parse(deep).ok());
  std::string tooDeep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_FALSE(Parse(tooDeep).ok());
  std::string deepObjects;
  for (int i = 0; i < 100000; ++i) deepObjects += "{\"a\":";
  deepObjects += '1';
  deepObjects.append(100000, '}');
  EXPECT_FALSE(Parse(deepObjects).ok());
  for (const std::string* text : {&deep, &tooDeep, &deepObjects}) ExpectCheckAgrees(*text);
}

// A text kept to be quoted is checked in windows that do not grow with it: runs longer than a
// window in which the first stage finds one place at most (a text, a number, white space) are
// read on byte by byte, and so is the rest of the text after a fault there. The check still
// decides what the parse decides of them.
TEST(Parse, CheckAgreesOnRunsLongerThanAWindow) {
  const ParseBounds bounds = SmallBounds();
  const size_t longer = 3 * bounds.tape.window;
  const std::string run(longer, 'a');
  const std::string digits(longer, '7');
  const std::string blank(longer, ' ');
  std::string escapes;
  while (escapes.size() < run.size()) escapes += "x\\n\\\"\\u00e9\\ud83d\\ude00\\ud800 ";
  const std::string texts[] = {
      "[\"" + run + "\"]",
      "{\"a\":\"" + escapes + "\",\"b\":[1,\"" + run + "\",{}]}",
      "[1," + blank + "2]",
      blank + "{}" + blank,
      blank,
      "[{}," + blank + "null,\"" + run + "\"]",
      "[" + digits + "]",
      "[-1" + digits + ".5e3]",
      digits,
      "[" + digits + "x]",
      "{\"a\":\"" + run + "\x01\"}",
      "{\"a\":\"\x01" + run + "\",\"b\":\"" + run,
      "[\"" + run,
      "[\"" + escapes + "\\q\"]",
      "[\"" + run + "\" \"b\"]",
      "[\"" + run + "\xff\"," + digits + "]",
      "[\"\xfe" + run + "\"," + blank + "tru]",
      "\"" + run + "\"" + blank + "1",
  };
  for (const std::string& text : texts) ExpectCheckAgrees(text, bounds);
}

}  // namespace
}  // namespace orvex::platform::json
