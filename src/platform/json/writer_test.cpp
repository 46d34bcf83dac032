/*
 * Checks the writer's output byte for byte, mostly from tables that pair an input with the text it
 * must become. Escaping is tried on AppendQuoted directly, with written-out expectations and
 * against a byte-at-a-time twin, so the wide steps and the plain loop have to agree. Values built
 * in memory and values parsed from JSON take different paths through Encoder and are tested apart,
 * as are direct calls for fixed records. The last tests print to a writer: a failure must leave it
 * empty, and long texts sent in pieces must equal the same texts written whole.
 */
#include "platform/json/writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/json/reference_quote.h"
#include "platform/json/testing.h"

namespace orvex::platform::json {
namespace {

// One value with both texts it must encode to; `name` only labels a failure.
struct Case {
  const char* name;
  Value value;
  std::string compact;
  std::string indented;
};

TEST(WriterTest, CompactAndIndented) {
  // The number cases sit on the edges of the notation. 1e21 is the first power of ten written with
  // an exponent, and the double just below it still comes out in plain digits. 9007199254740993 is
  // 2^53 + 1, which no double holds, so the literal itself is already ...992. 12345678901234567890
  // keeps the 17 digits that read back and is filled up with zeros. For the keys, "B" (0x42) comes
  // before "a" (0x61).
  std::vector<Case> cases = {
      {"null", Value(), "null", "null"},
      {"booleans", Value(Value::List{true, false}), "[true,false]", "[\n  true,\n  false\n]"},
      {"texts", Value(Value::List{"a", "b"}), R"(["a","b"])", "[\n  \"a\",\n  \"b\"\n]"},
      {"empty containers", Value(Value::Object{{"l", Value::List{}}, {"o", Value::Object{}}}),
       R"({"l":[],"o":{}})", "{\n  \"l\": [],\n  \"o\": {}\n}"},
      {"keys in byte order", Value(Value::Object{{"b", 1}, {"a", 2}, {"B", 3}}),
       R"({"B":3,"a":2,"b":1})", "{\n  \"B\": 3,\n  \"a\": 2,\n  \"b\": 1\n}"},
      {"nesting", Value(Value::List{Value::Object{{"id", 52589524}, {"tags", Value::List{"x"}}}}),
       R"([{"id":52589524,"tags":["x"]}])",
       "[\n  {\n    \"id\": 52589524,\n    \"tags\": [\n      \"x\"\n    ]\n  }\n]"},
      {"numbers", Value(Value::List{0.0000001, 1e21, 0.5, -0.0}), "[1e-7,1e+21,0.5,-0]",
       "[\n  1e-7,\n  1e+21,\n  0.5,\n  -0\n]"},
      {"large numbers in plain notation",
       Value(Value::List{1e17, 1e20, 12345678901234567890.0, 9007199254740993.0,
                         std::nextafter(1e21, 0.0)}),
       "[100000000000000000,100000000000000000000,12345678901234567000,9007199254740992,"
       "999999999999999900000]",
       "[\n  100000000000000000,\n  100000000000000000000,\n  12345678901234567000,\n  "
       "9007199254740992,\n  999999999999999900000\n]"},
      {"empty top level", Value(Value::List{}), "[]", "[]"},
  };
  for (const Case& c : cases) {
    Result<std::string> compact = EncodeCompact(c.value);
    // A failed result has no text to dereference, so this leaves the test at once, while the
    // comparisons below let the other cases run.
    ASSERT_TRUE(compact.ok()) << c.name;
    EXPECT_EQ(*compact, c.compact) << c.name;
    Result<std::string> indented = EncodeIndented(c.value);
    ASSERT_TRUE(indented.ok()) << c.name;
    EXPECT_EQ(*indented, c.indented) << c.name;
  }
}

TEST(WriterTest, EscapesTexts) {
  struct Escape {
    std::string in;
    std::string out;
  };
  std::vector<Escape> cases = {
      {"a<b&c>", R"("a\u003cb\u0026c\u003e")"},
      {"q\"b\\", R"("q\"b\\")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\x00\x01\x1f\x1b", 4), R"("\u0000\u0001\u001f\u001b")"},
      {"\x7f", "\"\x7f\""},
      {"h\xc3\xa9 \xe4\xb8\xad", "\"h\xc3\xa9 \xe4\xb8\xad\""},
      {"\xe2\x80\xa8\xe2\x80\xa9", R"("\u2028\u2029")"},
      {"a\xff"
       "b\xc3",
       R"("a\ufffdb\ufffd")"},
      {"\xef\xbf\xbd", "\"\xef\xbf\xbd\""},
      {"", R"("")"},
  };
  for (const Escape& c : cases) {
    std::string out;
    AppendQuoted(out, c.in);
    EXPECT_EQ(out, c.out);
  }
  // Keys are escaped the same way.
  EXPECT_EQ(*EncodeCompact(Value(Value::Object{{"<k>", 1}})), R"({"\u003ck\u003e":1})");
}

// Plain runs are found sixteen bytes at a time: every special byte must still be caught at each
// place in a run and after it.
TEST(WriterTest, EscapesAtEveryPlaceOfARun) {
  struct Special {
    std::string in;
    std::string out;
  };
  // The last entries must stay plain although they border on special bytes: the space is 0x20, one
  // above the last control, '=' (0x3d) lies between '<' and '>', and '?' (0x3f) follows '>'.
  const std::vector<Special> specials = {
      {"\"", R"(\")"},
      {"\\", R"(\\)"},
      {std::string(1, '\0'), R"(\u0000)"},
      {"\x1f", R"(\u001f)"},
      {"\n", R"(\n)"},
      {"<", R"(\u003c)"},
      {">", R"(\u003e)"},
      {"&", R"(\u0026)"},
      {"\xe2\x80\xa8", R"(\u2028)"},
      {"\xff", R"(\ufffd)"},
      {"\xc3\xa9", "\xc3\xa9"},
      {"\x7f", "\x7f"},
      {" ", " "},
      {"=", "="},
      {"?", "?"},
  };
  for (const Special& c : specials) {
    // Up to 33 bytes before and 17 after reach the full blocks, the overlapping last block and the
    // short steps. With 10 before and 9 after, the text has 20 bytes: the first block stops at 10,
    // and the search from 11 loads bytes 4 to 19 and shifts out the 7 already known.
    for (size_t before = 0; before <= 33; ++before) {
      for (size_t after : {size_t{0}, size_t{3}, size_t{9}, size_t{17}}) {
        const std::string in = std::string(before, 'a') + c.in + std::string(after, 'b');
        std::string out;
        AppendQuoted(out, in);
        std::string want = "\"";
        want.append(before, 'a').append(c.out).append(after, 'b').append("\"");
        EXPECT_EQ(out, want) << before << " bytes before " << c.out;
      }
    }
  }
}

// One of each class of byte or character the quoting tells apart.
std::vector<std::string> ByteClasses() {
  // '#' and '=' are one above the quote and '<', so they differ from those in the lowest bit
  // alone, which is where a borrow from the byte before would show.
  std::vector<std::string> classes = {"a", "~", " ", "#", "=", "\"", "\\", "<", ">", "&", "\x7f"};
  // Built by length, so that the NUL gives a text of one byte and not an empty one.
  for (int c = 0; c < 0x20; ++c) classes.push_back(std::string(1, static_cast<char>(c)));
  const std::vector<std::string> characters = {
      "\xc3\xa9",          // é, a continuation byte of 0xA0 or above
      "\xc2\x80",          // U+0080
      "\xe2\x82\xac",      // €
      "\xef\xbf\xbf",      // U+FFFF
      "\xf0\x9f\x98\x80",  // an emoji
      "\xf4\x8f\xbf\xbf",  // U+10FFFF
      "\xe2\x80\xa8",      // U+2028
      "\xe2\x80\xa9",      // U+2029
      // Not UTF-8: lone continuation bytes, bytes that never start a character, overlong forms,
      // surrogates, code points above U+10FFFF, and characters cut short.
      "\x80", "\xbf", "\xc0\x80", "\xc1\xbf", "\xf5\x80\x80\x80", "\xf8", "\xfe", "\xff",
      "\xe0\x80\x80", "\xe0\x9f\xbf", "\xed\xa0\x80", "\xed\xbf\xbf", "\xf0\x80\x80\x80",
      "\xf4\x90\x80\x80", "\xc3", "\xe2\x82", "\xf0\x9f\x98"};
  classes.insert(classes.end(), characters.begin(), characters.end());
  return classes;
}

// The quoting against its plain twin: each class at every place of texts of 0 to 40 bytes,
// alone and followed by every other class, the rest of the text plain.
TEST(WriterTest, QuotesAsTheByteByByteReferenceDoes) {
  const std::vector<std::string> classes = ByteClasses();
  std::vector<std::string> pairs = classes;
  for (const std::string& first : classes) {
    // Reads `classes` while `pairs` grows, so no iterator is invalidated. Joined bytes may form a
    // new character, such as \xc3 and \x80 giving U+00C0; that is fine, because the expected text
    // comes from the twin and not from the class.
    for (const std::string& second : classes) pairs.push_back(first + second);
  }
  size_t wrong = 0;
  std::string in, out, want;
  for (const std::string& pair : pairs) {
    for (size_t length = pair.size(); length <= 40; ++length) {
      for (size_t at = 0; at + pair.size() <= length; ++at) {
        in.assign(length, 'x');
        in.replace(at, pair.size(), pair);
        out.clear();
        AppendQuoted(out, in);
        want.clear();
        testing::AppendQuotedByteByByte(want, in);
        // The count goes up only on a mismatch, as && skips it otherwise. The first five are
        // printed and the rest only counted, which keeps the output readable when one mistake
        // affects thousands of texts.
        if (out != want && ++wrong <= 5) {
          ADD_FAILURE() << ::testing::PrintToString(in) << " is quoted as "
                        << ::testing::PrintToString(out) << ", not "
                        << ::testing::PrintToString(want);
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0u);
}

// The two texts an answer held when a carry out of one byte hid the control byte after it,
// and a borrow after an escaped quote marked the plain byte after it.
TEST(WriterTest, NeighboursDoNotChangeAnEscape) {
  struct Escape {
    std::string in;
    std::string out;
  };
  // These texts have 8 to 14 bytes, too few for a sixteen-byte block, so on a little-endian
  // machine they are judged as eight-byte words. In the first, 0xa9 + 0x60 is 0x109, and its carry
  // would lift 0x1f + 0x60 = 0x7f to 0x80, the mark of a plain byte. Taking the low seven bits
  // first gives 0x29 + 0x60 = 0x89, with no carry.
  const std::vector<Escape> cases = {
      {"ab\xc3\xa9\x1fxyz", "\"ab\xc3\xa9\\u001fxyz\""},
      {"ab\"#cdefgh", R"("ab\"#cdefgh")"},
      {"version <= 2.0", R"("version \u003c= 2.0")"},
  };
  for (const Escape& c : cases) {
    std::string out;
    AppendQuoted(out, c.in);
    EXPECT_EQ(out, c.out);
  }
}

// Objects of a list that repeat the previous one's key sequence reuse its order; any other
// sequence, even of the same length, is sorted afresh.
TEST(WriterTest, ParsedObjectsInKeyOrder) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // The long keys differ only in their 17th byte, and a key that is a prefix of another comes
  // first. \xc3 must compare as unsigned, or it would sort before "Z". Keys of 1500 bytes exceed
  // kKeptKey, so PrepareKeyLines refuses them for both records and each key is quoted where it is
  // written.
  const std::vector<Case> cases = {
      {"same keys in a row", R"([{"b":1,"a":2},{"b":3,"a":4},{"b":5,"a":6}])",
       R"([{"a":2,"b":1},{"a":4,"b":3},{"a":6,"b":5}])"},
      {"same count, keys in another order", R"([{"c":1,"b":2,"a":3},{"c":1,"a":2,"b":3}])",
       R"([{"a":3,"b":2,"c":1},{"a":2,"b":3,"c":1}])"},
      {"same count, other keys", R"([{"c":1,"b":2,"a":3},{"c":1,"b":2,"d":3},{"c":1,"b":2,"a":3}])",
       R"([{"a":3,"b":2,"c":1},{"b":2,"c":1,"d":3},{"a":3,"b":2,"c":1}])"},
      {"one key longer", R"([{"b":1,"a":2},{"b":1,"ab":2},{"bb":1,"a":2}])",
       R"([{"a":2,"b":1},{"ab":2,"b":1},{"a":2,"bb":1}])"},
      {"repeated keys, the last wins", R"([{"b":1,"a":2,"b":3},{"b":4,"a":5,"b":6}])",
       R"([{"a":2,"b":3},{"a":5,"b":6}])"},
      {"nested objects", R"([{"y":{"d":1,"c":2},"x":[{"f":1,"e":2}]},{"y":{"d":3,"c":4},"x":[]}])",
       R"([{"x":[{"e":2,"f":1}],"y":{"c":2,"d":1}},{"x":[],"y":{"c":4,"d":3}}])"},
      {"long keys sharing a prefix",
       R"({"abcdefghijklmnopX":1,"abcdefghijklmnopA":2,"abcdefgh":3,"abcdefghi":4})",
       R"({"abcdefgh":3,"abcdefghi":4,"abcdefghijklmnopA":2,"abcdefghijklmnopX":1})"},
      {"bytes above 0x7f sort last", "{\"\xc3\xa9\":1,\"z\":2,\"Z\":3}",
       "{\"Z\":3,\"z\":2,\"\xc3\xa9\":1}"},
      {"repeated keys that need escaping", R"([{"b\"":1,"<a>":2},{"b\"":3,"<a>":4}])",
       R"([{"\u003ca\u003e":2,"b\"":1},{"\u003ca\u003e":4,"b\"":3}])"},
      {"repeated keys too long to keep",
       "[{\"" + std::string(1500, 'k') + "\":1,\"a\":2},{\"" + std::string(1500, 'k') +
           "\":3,\"a\":4}]",
       "[{\"a\":2,\"" + std::string(1500, 'k') + "\":1},{\"a\":4,\"" + std::string(1500, 'k') +
           "\":3}]"},
  };
  for (const Case& c : cases) {
    const Value v = testing::ParseOrFail(c.in);
    Result<std::string> compact = EncodeCompact(v);
    ASSERT_TRUE(compact.ok()) << c.name;
    EXPECT_EQ(*compact, c.out) << c.name;
  }
}

// The members of objects are indented for their depth, and objects of other depths or of other
// documents with the same keys do not take over each other's lines.
TEST(WriterTest, ParsedObjectsIndentedAcrossDepthsAndDocuments) {
  // The outer list is level 1, so the objects of the first item stand at level 3 and their inner
  // ones at level 4: the same keys a and b, but six and eight spaces. The second item then puts an
  // object with only b at level 3. The last two items share level 2 with it, and the keys change
  // from a, b to b, c and back, so the kept lines have to be remade.
  const std::vector<Value> items = {
      testing::ParseOrFail(R"([{"b":{"b":1,"a":2},"a":3},{"b":{"b":4,"a":5},"a":6}])"),
      testing::ParseOrFail(R"({"b":7,"a":{"b":8}})"),
      testing::ParseOrFail(R"({"b":9,"c":10})"),
      testing::ParseOrFail(R"({"b":11,"a":12})"),
  };
  output::StringWriter out;
  // An empty Status means success, hence ASSERT_FALSE.
  ASSERT_FALSE(PrintIndentedList(items, out));
  EXPECT_EQ(out.text(), R"([
  [
    {
      "a": 3,
      "b": {
        "a": 2,
        "b": 1
      }
    },
    {
      "a": 6,
      "b": {
        "a": 5,
        "b": 4
      }
    }
  ],
  {
    "a": {
      "b": 8
    },
    "b": 7
  },
  {
    "b": 9,
    "c": 10
  },
  {
    "a": 12,
    "b": 11
  }
]
)");
}

TEST(WriterTest, FixedRecordsKeepFieldOrder) {
  std::string text;
  Encoder e(text, true);
  e.BeginObject();
  e.Key("repo_id");
  e.Int(52589524);
  e.Key("owner");
  e.String("o");
  e.Key("created");
  // Half a second in nanoseconds must print as ".5" without trailing zeros, and the offset of 7200
  // seconds as "+02:00". The next time has neither, so it ends in "Z" with no fraction.
  e.Time(time::Time::FromCivil(2025, 1, 31, 14, 5, 9, 500000000, 2 * 3600));
  e.Key("at");
  e.Time(time::Time::FromCivil(2025, 1, 31, 14, 5, 9, 0, 0));
  e.Key("ids");
  e.BeginList();
  e.Int(-1);
  // The largest uint64_t, 2^64 - 1, fits neither int64_t nor a double exactly, so it shows that
  // Uint does not pass through either.
  e.Uint(18446744073709551615u);
  e.EndList();
  e.EndObject();
  // Encoder calls return nothing; a time that cannot be formatted would be written as null and
  // show up only here.
  ASSERT_FALSE(e.status());
  EXPECT_EQ(text,
            "{\n  \"repo_id\": 52589524,\n  \"owner\": \"o\",\n  \"created\": "
            "\"2025-01-31T14:05:09.5+02:00\",\n  \"at\": \"2025-01-31T14:05:09Z\",\n  \"ids\": "
            "[\n    -1,\n    18446744073709551615\n  ]\n}");
}

TEST(WriterTest, PrintIndentedEndsWithLineFeed) {
  output::StringWriter out;
  // The members are given as b, a and must come out as a, b. The line feed joins the buffer before
  // the last Flush, so it arrives together with the closing brace.
  EXPECT_FALSE(PrintIndented(Value(Value::Object{{"b", "x"}, {"a", Value()}}), out));
  EXPECT_EQ(out.text(), "{\n  \"a\": null,\n  \"b\": \"x\"\n}\n");
}

TEST(WriterTest, FailurePrintsNothing) {
  output::StringWriter out;
  // The encoder alone would write 0 for the NaN and carry on, so PrintIndented has Writable walk
  // the whole value before any text is made.
  Status s = PrintIndented(Value(Value::List{1, std::nan("")}), out);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->message(), "failed to format JSON: unsupported value: NaN");
  EXPECT_EQ(out.text(), "");

  // EncodeCompact hands back the encoder's own error, without the "failed to format JSON" prefix
  // that the printing functions add.
  Result<std::string> compact = EncodeCompact(Value(HUGE_VAL));
  ASSERT_FALSE(compact.ok());
  EXPECT_EQ(compact.error().message(), "unsupported value: +Inf");

  // Here the failure is found only after the callback has run, but the text is still in a local
  // string and is dropped before `out` sees it.
  s = PrintIndentedWith(
      [](Encoder& e) { e.Time(time::Time::FromCivil(10000, 1, 1, 0, 0, 0, 0, 0)); }, out);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->message(), "failed to format JSON: year outside of range [0,9999]");
  EXPECT_EQ(out.text(), "");
}

// Keeps what is written, and the longest piece.
class PieceWriter : public output::Writer {
 public:
  void Write(std::string_view text) override {
    // Must copy: the view points into the encoder's buffer, which Flush clears as soon as this
    // returns.
    text_.append(text);
    longest_ = std::max(longest_, text.size());
  }
  std::string text_;
  size_t longest_ = 0;
};

TEST(WriterTest, LongTextsGoOutInPiecesWithoutCuttingCharacters) {
  // Characters of two, three and four bytes and bytes outside UTF-8 placed across the places
  // where a long text is cut; '<' takes six bytes once escaped, the most any byte takes.
  const size_t piece = Encoder::kPiece;
  struct Long {
    const char* name;
    std::string text;
  };
  std::vector<Long> cases;
  for (const std::string ch :
       {"\xc3\xa9", "\xe2\x80\xa8", "\xf0\x9f\x98\x80", "\x80\x80\x80\x80\x80"}) {
    // `shift` is how many bytes of the character lie before the cut. For \xc3\xa9 and shift 1 the
    // cut at `piece` meets \xa9 and moves back one byte. With five \x80 and shift 4, the four
    // bytes looked at all continue a character, so the cut stays; each of them is escaped alone
    // anyway.
    for (size_t shift = 0; shift < ch.size(); ++shift) {
      std::string text(2 * piece + 7, 'a');
      for (size_t at : {piece - shift, 2 * piece - shift}) text.replace(at, ch.size(), ch);
      cases.push_back({"a character across the cut", text});
    }
  }
  // The longest text that is still quoted in one step; one byte more would be cut.
  cases.push_back({"a text of exactly one piece", std::string(piece, 'a')});
  cases.push_back({"a text of signs escaped in six bytes each", std::string(2 * piece + 7, '<')});
  for (const Long& c : cases) {
    std::string whole;
    // Without a sink nothing is cut, so this text is what the pieces must add up to.
    Encoder plain(whole, true);
    plain.BeginObject();
    plain.Key(c.text);
    plain.String(c.text);
    plain.EndObject();

    PieceWriter sink;
    std::string buffer;
    Encoder pieces(buffer, true, sink);
    pieces.BeginObject();
    pieces.Key(c.text);
    pieces.String(c.text);
    pieces.EndObject();
    // The end of the object is still in the buffer, since nothing but a full buffer or a long text
    // flushes by itself.
    pieces.Flush();
    EXPECT_TRUE(sink.text_ == whole) << c.name;  // megabytes: not printed
    // A cut only moves back, so a piece comes from at most `piece` bytes, each six bytes long at
    // worst; the 16 leaves room for the punctuation around it.
    EXPECT_LE(sink.longest_, 6 * piece + 16) << c.name;
  }
}

}  // namespace
}  // namespace orvex::platform::json
