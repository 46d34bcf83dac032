#include "platform/json/tape_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/json/parse.h"
#include "platform/json/parse_bounds.h"
#include "platform/json/portable_stages.h"
#ifndef _WIN32
#include "platform/json/simdjson_stages.h"
#endif
#include "platform/json/testing_reference.h"

namespace orvex::platform::json {
namespace {

// Most of these tests compare the builder with the vectorised decoder's own second stage, over
// its first stage and the portable one. The Windows build has no vectorised decoder: there those
// tests are skipped, and the portable stages stand in for its stages where a test checks
// something else.
#ifdef _WIN32
constexpr bool kDecoder = false;
using SimdjsonStages = portable::PortableStages;
#else
constexpr bool kDecoder = true;
#endif
constexpr char kNoDecoder[] = "this build has no vectorised decoder to compare with";

// What one builder made of a text: its error, or its tape and texts.
struct Built {
  Fault error = Fault::kNone;
  std::vector<uint64_t> words;
  std::string texts;
};

// The tape with each text word replaced by the text it points at: the same document, however
// the texts are laid out (ours share the texts of repeated keys).
std::vector<std::string> Resolved(const Built& b) {
  std::vector<std::string> out;
  for (size_t i = 0; i < b.words.size(); ++i) {
    const char type = static_cast<char>(b.words[i] >> 56);
    if (type == '"') {
      const size_t at = b.words[i] & ((uint64_t{1} << 56) - 1);
      uint32_t length;
      std::memcpy(&length, b.texts.data() + at, sizeof length);
      out.push_back("text " + b.texts.substr(at + sizeof length, length));
      continue;
    }
    out.push_back("word " + std::to_string(b.words[i]));
    if (type == 'l' || type == 'u' || type == 'd')
      out.push_back("bits " + std::to_string(b.words[++i]));
  }
  return out;
}

std::string Padded(const std::string& text, char pad) {
  std::string padded = text;
  padded.append(kTextPadding, pad);
  return padded;
}

// The decoder's own two stages.
Built Reference(const std::string& text) {
  Built b;
#ifdef _WIN32
  ADD_FAILURE() << kNoDecoder << ": " << text.substr(0, 40);
  return b;
#else
  simdjson::dom::parser parser;
  std::string padded = Padded(text, ' ');
  simdjson::dom::element root;
  b.error = FaultOf(parser.parse(padded.data(), text.size(), false).get(root));
  if (b.error != Fault::kNone) return b;
  const size_t words = static_cast<uint32_t>(parser.doc.tape[0]);
  b.words.assign(parser.doc.tape.get(), parser.doc.tape.get() + words);
  // The texts end after the last one the tape points at.
  size_t end = 0;
  for (size_t i = 0; i < words; ++i) {
    const char type = static_cast<char>(b.words[i] >> 56);
    if (type == 'l' || type == 'u' || type == 'd') {
      ++i;
    } else if (type == '"') {
      const size_t at = b.words[i] & ((uint64_t{1} << 56) - 1);
      uint32_t length;
      std::memcpy(&length, parser.doc.string_buf.get() + at, sizeof length);
      end = std::max(end, at + sizeof length + length + 1);
    }
  }
  b.texts.assign(reinterpret_cast<const char*>(parser.doc.string_buf.get()), end);
  return b;
#endif
}

// The first stage of `stages` and our tape builder, within `bounds`; `pad` is what follows the
// text.
Built Ours(const std::string& text, Stages& stages, char pad, bool give_back,
           const TapeBounds& bounds) {
  Built b;
  std::string padded = Padded(text, pad);
  const auto* bytes = reinterpret_cast<const uint8_t*>(padded.data());
  Tape tape;
  b.error = BuildTape(stages, bytes, text.size(), text.size() + 1, give_back, tape, bounds);
  if (b.error != Fault::kNone) return b;
  b.words.assign(tape.words.get(), tape.words.get() + tape.wordCount);
  b.texts.assign(reinterpret_cast<const char*>(tape.texts.get()), tape.textBytes);
  return b;
}

// The same indexing `window` bytes at a time.
Built Ours(const std::string& text, Stages& stages, char pad = ' ', bool give_back = false,
           size_t window = kIndexWindow) {
  return Ours(text, stages, pad, give_back, TapeBounds{window});
}

// The kind of a value, from its first byte in the text or the type of its tape word: numbers are
// '0', true and false 'b', the others their own byte; 0 stays 0.
char KindLetter(uint8_t c) {
  switch (c) {
    case 0:
    case '{':
    case '[':
    case '"':
    case 'n':
      return static_cast<char>(c);
    case 't':
    case 'f':
      return 'b';
    default:
      return '0';
  }
}

// The root value's kind and, in a list at the root, that of its first item that is neither an
// object nor null: what a check tells, read from a tape.
std::string KindsOf(const Built& b) {
  const auto type = [&b](size_t i) { return static_cast<uint8_t>(b.words[i] >> 56); };
  std::string kinds{KindLetter(type(1))};
  if (type(1) != '[') return kinds;
  const size_t end = static_cast<uint32_t>(b.words[1]);  // after the list's end word
  for (size_t i = 2; i + 1 < end;) {
    const uint8_t t = type(i);
    if (t != '{' && t != 'n') return kinds + KindLetter(t);
    i = t == '{' ? static_cast<uint32_t>(b.words[i]) : i + 1;
  }
  return kinds;
}

std::string KindsOf(const CheckedShape& shape) {
  std::string kinds{KindLetter(shape.root)};
  if (shape.firstItemNotObjectOrNull != 0) kinds += KindLetter(shape.firstItemNotObjectOrNull);
  return kinds;
}

// Our check of the text through the first stage of `stages`, indexing `window` bytes at a time.
Fault Checked(const std::string& text, Stages& stages, size_t window, CheckedShape& shape) {
  std::string padded = Padded(text, ' ');
  const auto* bytes = reinterpret_cast<const uint8_t*>(padded.data());
  return CheckTape(stages, bytes, text.size(), shape, TapeBounds{window});
}

void ExpectSame(const std::string& text, const std::string& reference_text) {
  Built want = Reference(reference_text);
  // The vectorised stages and the portable ones give the same tape.
  SimdjsonStages vectorised;
  portable::PortableStages plain;
  for (Stages* stages : {static_cast<Stages*>(&vectorised), static_cast<Stages*>(&plain)}) {
    // Texts reach the portable stages as valid UTF-8 only: they do not check it again.
    if (stages == &plain && !ValidUtf8(text.data(), text.size())) continue;
    for (char pad : {' ', '\0'}) {
      // Indexed whole, and in windows of a few bytes: cut inside texts, numbers and literals.
      for (size_t window : {kIndexWindow, size_t{1}, size_t{3}, size_t{8}}) {
        Built got = Ours(text, *stages, pad, false, window);
        const std::string shown = text.substr(0, 80) + (stages == &plain ? " (portable)" : "") +
                                  " window " + std::to_string(window);
        ASSERT_EQ(got.error, want.error) << shown;
        EXPECT_TRUE(Resolved(got) == Resolved(want)) << shown;
        // The check without a tape, in bounded windows, decides the same (its text, valid UTF-8
        // only, as the stages that check it get it, is followed by white space).
        if (pad != ' ' || !ValidUtf8(text.data(), text.size())) continue;
        CheckedShape shape;
        ASSERT_EQ(Checked(text, *stages, window, shape), want.error) << shown << " (checked)";
        if (want.error == Fault::kNone) {
          EXPECT_EQ(KindsOf(shape), KindsOf(want)) << shown;
        }
      }
    }
  }
}

TEST(TapeBuilder, BuildsWhatTheDecodersOwnSecondStageBuilds) {
  if (!kDecoder) GTEST_SKIP() << kNoDecoder;
  const char* texts[] = {
      // Values, containers and nesting.
      "{}",
      "[]",
      "[[]]",
      "[{}]",
      "{\"a\":{}}",
      "{\"a\":[]}",
      " [ 1 , 2 ] ",
      "\"root\"",
      "1",
      " -12 ",
      "1.5",
      "true",
      "false",
      "null",
      " null ",
      "[true,false,null]",
      R"({"a":1,"b":[1,2,{"c":"d"}],"e":{"f":null},"g":-0.0,"h":1e-7})",
      R"({"k":1,"k":2})",
      R"([1,"x",[2,[3,[4]]],{"y":{"z":[]}}])",
      // Texts with escapes, multi-byte characters and surrogates.
      R"(["a\"b\\c\/d\b\f\n\r\t"])",
      R"(["\u00e9\u4e2d\ud83d\ude00"])",
      "[\"\xc3\xa9\xe4\xb8\xad\"]",
      R"(["\x"])",
      R"(["\u12"])",
      "[\"a\tb\"]",
      "[\"a\x01\"]",
      R"(["0123456789012345678901234567890123456789012345678901234567890123456789\n"])",
      // Numbers at the edges.
      "[9223372036854775807]",
      "[-9223372036854775808]",
      "[18446744073709551615]",
      "[9007199254740993]",
      "[1e308]",
      "[1e309]",
      "[-1e400]",
      "[1e-400]",
      "[0.1]",
      "[3.14159265358979323846264338327950288419716939937510]",
      "[-]",
      "[01]",
      "[1.]",
      "[.5]",
      "[1e]",
      "[1e+]",
      "[1x]",
      "[-a]",
      "[0e0]",
      "[-0]",
      "1x",
      "-",
      "01",
      // Literals.
      "[tru]",
      "[truex]",
      "[true ]",
      "[nul]",
      "[nulll]",
      "[fals]",
      "[falsey]",
      "tru",
      "truex",
      "nul",
      "fals",
      "[t]",
      // Structure.
      "",
      " ",
      "[",
      "]",
      "{",
      "}",
      "[1,]",
      "[,1]",
      "[1 2]",
      "[1,,2]",
      "{\"a\"}",
      "{\"a\":}",
      "{\"a\" 1}",
      "{1:2}",
      "{\"a\":1,}",
      "{\"a\":1 \"b\":2}",
      "{\"a\":1:2}",
      "[]]",
      "[[]",
      "{}}",
      "{} x",
      "[] []",
      "\"a\" \"b\"",
      "1 2",
      "[1]x",
      "{\"a\":[1}",
      "[{\"a\":1]]",
      "{\"a\",1}",
      "[:]",
      "[\"a\":1]",
      "\"unclosed",
      "[\"unclosed]",
      "[\xff]",
      "\"\xc3\"",
  };
  for (const char* text : texts) ExpectSame(text, text);
}

TEST(TapeBuilder, WindowsFindWhatTheWholeTextHolds) {
  if (!kDecoder) GTEST_SKIP() << kNoDecoder;
  // ExpectSame indexes each text in windows of a few bytes as well: here texts whose windows
  // end where the first stage must not be misled, and faults that only the whole text decides.
  const char* texts[] = {
      // Texts that end in a sign a window may be cut after, quotes escaped, white space.
      R"(["a,","b:",{"c[":"{"},"d{"])",
      R"(["\\",",\"","\\\"",":\\\\\"",""])",
      R"({ "a" : [ "b" , { "c" : "d" } ] , "e" : "f" })",
      "[\"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\",\"\xe4\xb8\xad\xe4\xb8\xad\",\"\xf0\x9f\x98\x80\"]",
      "[123456789012,true,false,null,-1.25e+10,\"x\"]",
      "             [1]",
      "             ",
      R"(["a long text that no window of a few bytes holds, with \"quotes\" and \\ in it",1])",
      // A fault of the first stage after a fault of the walk, or after the value.
      "[1 2,\"abc\x01\"]",
      "[1 2,\"abc",
      "[1,2] \"abc",
      "\"abc\" \"\x01\"",
      "[1,2,3,4,5,6,7,8,9,\"\x01\"",
      "{\"a\":1,\"b\":2} \"\xff\"",
      // A container at the root that does not close last, with a fault of the walk before.
      R"({"a":tru,"b":1)",
      R"([nul,1,2,3,4] x)",
      R"([1,2,3,4,5,6,7,8,9,10})",
      // Anything after the value.
      "[1,2] [3]",
      "[1,2]   3",
      "\"abc\"                 1",
      // Runs with one place at most, which a bounded window does not grow to hold: white
      // space, texts and words, a quote after a word that opens a text without a place of its
      // own, quotes escaped outside texts, and faults in and after such runs.
      "[1,                 2]",
      "                 {\"a\":\"b\"}                 ",
      "[123456789012345678,1,-98765432109876.5e-3   ]",
      "[abcdefghijk\"x,y\" ,1]",
      "[1\"a:b\"2, 3]",
      "[tru\"e\"]",
      "[\\\"a,1]",
      "[\"abcdefgh\\\"ijk\",   \"\\u0041\\u00e9\" ,1]",
      "{\"abcdefghij\":\"klmnopqrst\"                }",
      "[ \"abcdef\x01ghij\" , 1 ]",
      "[ \"abcdef\x01ghij\" , \"unclosed      ",
      "[ \"abcdefghij\" , 1 , \"abc\x1f\"      ",
      "[1,2,3,\"abcdefghij\"   \"abc\x01\"   ]",
      "{\"a\":\"abcdefghij\\q\"}",
      "[\"abcdefghij\\u12x4\"]",
      "[\"abcdefghij\"x]",
      "\"abcdefghijklmnop\"",
      "           1234567890           ",
      "           1234567890x          ",
      "           nullx      ",
      "[null,{},\"abcdefghij\",{}]",
      "[{},{\"a\":[]},null,[1,2,3]]",
      "[{\"k\":[1,\"x\"]},true]",
  };
  for (const char* text : texts) ExpectSame(text, text);
}

TEST(TapeBuilder, RepeatedKeysAndValuesShareTheirText) {
  if (!kDecoder) GTEST_SKIP() << kNoDecoder;
  // The keys of records in a row are held once, and so are the text values of a member that
  // repeat; a key or value that differs at its place, a value that equals a key, the items of a
  // list, and keys and values at another depth are held on their own.
  struct Case {
    const char* text;
    size_t copies;  // of the text "abc" among the texts
  } cases[] = {
      {R"([{"abc":1,"x":2},{"abc":3,"x":4},{"abc":5,"x":6}])", 1},
      {R"([{"abc":1},{"abd":2},{"abc":3}])", 2},
      {R"([{"x":1,"abc":2},{"abc":3,"x":4}])", 2},
      {R"([{"abc":"abc"},{"abc":"abc"}])", 2},
      {R"([{"x":"abc"},{"x":"abd"},{"x":"abc"}])", 2},
      {R"([{"x":"abc"},{"x":1},{"x":"abc"}])", 1},
      {R"([{"x":"abc","y":1},{"x":1,"y":"abc"}])", 2},
      {R"([{"x":["abc"]},{"x":["abc"]}])", 2},
      {R"(["abc","abc"])", 2},
      {R"({"abc":{"abc":1},"y":{"abc":2}})", 2},
      {R"([{"ab":1},{"abc":2},{"ab":3}])", 1},
  };
  for (const Case& c : cases) {
    ExpectSame(c.text, c.text);
    SimdjsonStages stages;
    const Built got = Ours(c.text, stages);
    size_t copies = 0;
    for (size_t at = got.texts.find("abc"); at != std::string::npos;
         at = got.texts.find("abc", at + 1)) {
      ++copies;
    }
    EXPECT_EQ(copies, c.copies) << c.text;
  }
}

TEST(TapeBuilder, ATextAtThePlaceOfAnEqualOneIsReadAsItIsWritten) {
  if (!kDecoder) GTEST_SKIP() << kNoDecoder;
  // A text at the place of an earlier one is compared with it where it stands; only bytes that
  // are the text itself may be taken for it.
  const char* texts[] = {
      R"([{"x":"abc"},{"x":"abc"},{"x":"abc"}])",
      R"([{"x":"a\"bc"},{"x":"a\"bc"}])",
      R"([{"x":"a\\"},{"x":"a\""}])",
      R"([{"a\\":1},{"a\"":2}])",
      R"([{"x":"a\\b"},{"x":"a\\b"}])",
      R"([{"x":"ab"},{"x":"ab\u0063"}])",
      R"([{"x":"abc"},{"x":"a\u0062c"}])",
      R"([{"x":"a\/"},{"x":"a/"}])",
      R"([{"x":"a\n"},{"x":"a\n"}])",
      "[{\"x\":\"a\\n\"},{\"x\":\"a\n\"}]",
      "[{\"x\":\"a\\t\"},{\"x\":\"a\t\"}]",
      R"([{"x":"\u00e9"},{"x":"é"},{"x":"\u00e9"}])",
      R"([{"x":""},{"x":""},{"x":"\u0000"},{"x":"\u0000"}])",
      R"([{"x":"abcdefgh"},{"x":"a"}])",
      // Equal lengths, one byte apart at either end.
      R"([{"x":"ab"},{"x":"ac"},{"x":"bc"}])",
      R"([{"x":"abcde"},{"x":"abcdf"},{"x":"bbcdf"}])",
      R"([{"x":"abcdefghi"},{"x":"abcdefghj"},{"x":"bbcdefghj"}])",
      R"([{"x":"abcdefghijklmnopq"},{"x":"abcdefghijklmnopr"},{"x":"bbcdefghijklmnopr"}])",
      R"([{"x":"abc"},{"x":"abc)",
      R"([{"x":"abc"},{"x":"abc"])",
  };
  for (const char* text : texts) ExpectSame(text, text);
}

TEST(TapeBuilder, UnpairedSurrogateEscapesAreReadAsReplacementCharacters) {
  if (!kDecoder) GTEST_SKIP() << kNoDecoder;
  const std::pair<const char*, const char*> cases[] = {
      {R"(["\ud800"])", R"(["\ufffd"])"},
      {R"(["\udc00"])", R"(["\ufffd"])"},
      {R"(["\uDBFF\uDBFF\uDFFF"])", R"(["\ufffd\udbff\udfff"])"},
      {R"(["\ud800\u0041"])", R"(["\ufffdA"])"},
      {R"(["\ud83d", "\ud83d\ude00"])", R"(["\ufffd", "\ud83d\ude00"])"},
      {R"({"\udfffkey\ud800":"a\ud800\n"})", R"({"\ufffdkey\ufffd":"a\ufffd\n"})"},
      // Whatever else is wrong with the text stays wrong.
      {R"(["\ud800\u00"])", R"(["\u00"])"},
      {R"(["\ud800\x"])", R"(["\x"])"},
  };
  for (const auto& [text, reference] : cases) ExpectSame(text, reference);
}

TEST(TapeBuilder, NestingStopsWhereTheDecodersDoes) {
  if (!kDecoder) GTEST_SKIP() << kNoDecoder;
  for (size_t depth : {1000, 1023, 1024, 1025}) {
    std::string text = std::string(depth, '[') + std::string(depth, ']');
    ExpectSame(text, text);
    std::string objects;
    for (size_t i = 0; i < depth; ++i) objects += "{\"a\":";
    objects += "1" + std::string(depth, '}');
    ExpectSame(objects, objects);
  }
}

TEST(TapeBuilder, LongWholeNumbersAreReadAsDoubles) {
  if (!kDecoder) GTEST_SKIP() << kNoDecoder;
  struct Case {
    std::string text, same_as;
  } cases[] = {
      {"[12345678901234567890123]", "[12345678901234567890123.0]"},
      {"[-12345678901234567890123]", "[-12345678901234567890123.0]"},
      {"[18446744073709551616]", "[18446744073709551616.0]"},
      {"123456789012345678901234567890", "123456789012345678901234567890.0"},
      {R"({"a":[1,99999999999999999999999,2]})", R"({"a":[1,99999999999999999999999.0,2]})"},
      // Only whole numbers that end cleanly are widened.
      {"[12345678901234567890123x]", "[12345678901234567890123.0x]"},
      {"[012345678901234567890123]", "[012345678901234567890123.0]"},
      {"[1234567890123456789012e5]", "[1234567890123456789012e5]"},
      // Beyond any double, and longer than a check copies to read them.
      {"[" + std::string(400, '9') + "]", "[" + std::string(400, '9') + ".0]"},
      {"[-1" + std::string(5000, '0') + "]", "[-1" + std::string(5000, '0') + ".0]"},
      {"1" + std::string(5000, '2'), "1" + std::string(5000, '2') + ".0"},
      {"[0" + std::string(5000, '1') + "]", "[0" + std::string(5000, '1') + ".0]"},
      {"[1" + std::string(5000, '0') + "x]", "[1" + std::string(5000, '0') + ".0x]"},
      // As long, but not whole: read as they stand.
      {"1" + std::string(5000, '2') + ".5", "1" + std::string(5000, '2') + ".5"},
      {"1" + std::string(5000, '2') + "e-4990", "1" + std::string(5000, '2') + "e-4990"},
      {"[1" + std::string(5000, '2') + "E-4990]", "[1" + std::string(5000, '2') + "E-4990]"},
  };
  for (const Case& c : cases) ExpectSame(c.text, c.same_as);
}

// A generated document with many kinds of values in many shapes.
std::string Generated(std::mt19937& rng, int depth) {
  std::uniform_int_distribution<int> kind(0, depth > 6 ? 5 : 7);
  switch (kind(rng)) {
    case 0:
      return std::to_string(static_cast<int64_t>(rng()) * (rng() % 2 ? 1 : -1));
    case 1:
      return std::to_string(static_cast<double>(rng()) / 977.0);
    case 2:
      return rng() % 2 ? "true" : "false";
    case 3:
      return "null";
    case 4:
    case 5: {
      static const char* parts[] = {"a", "\\n", "\\u00e9", "\xe4\xb8\xad", "\\\"", " ", "key"};
      std::string s = "\"";
      for (unsigned n = rng() % 12; n > 0; --n) s += parts[rng() % 7];
      return s + "\"";
    }
    case 6: {
      std::string s = "[";
      for (unsigned n = rng() % 6; n > 0; --n) s += Generated(rng, depth + 1) + (n > 1 ? "," : "");
      return s + "]";
    }
    default: {
      std::string s = "{";
      for (unsigned n = rng() % 6; n > 0; --n) {
        s += "\"k" + std::to_string(rng() % 5) + "\" : " + Generated(rng, depth + 1) +
             (n > 1 ? ", " : "");
      }
      return s + "}";
    }
  }
}

TEST(TapeBuilder, GeneratedDocuments) {
  if (!kDecoder) GTEST_SKIP() << kNoDecoder;
  std::mt19937 rng(20261215);
  for (int i = 0; i < 300; ++i) {
    std::string text = "[" + Generated(rng, 0) + "," + Generated(rng, 0) + "]";
    ExpectSame(text, text);
  }
}

TEST(TapeBuilder, GivingBackTheTextLeavesTheSameDocument) {
  // Bounds at which a text of a few hundred kilobytes is given back a page at a time as it is
  // read, and a text value of some dozens of kilobytes counts as very long.
  TapeBounds bounds;
  bounds.giveBackFrom = size_t{64} << 10;
  bounds.giveBackUnit = size_t{4} << 10;
  bounds.longText = size_t{32} << 10;
  ParseBounds parseBounds;
  parseBounds.tape = bounds;

  // Large enough for pages of the text and of the index to be given back on the way.
  std::string text = "{\"items\":[";
  for (int i = 0; text.size() < 3 * bounds.giveBackFrom; ++i) {
    text += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i) +
            ",\"name\":\"item \\u00e9 " + std::to_string(i) + "\",\"ok\":true,\"n\":null}";
  }
  text += "]}";
  SimdjsonStages stages;
  Built kept = Ours(text, stages, ' ', false, bounds);
  Built given = Ours(text, stages, ' ', true, bounds);
  ASSERT_EQ(kept.error, Fault::kNone);
  EXPECT_EQ(given.error, Fault::kNone);
  EXPECT_TRUE(given.words == kept.words);
  EXPECT_TRUE(given.texts == kept.texts);
  // Indexed in one window instead of many.
  Built whole = Ours(text, stages, ' ', false, text.size());
  EXPECT_TRUE(whole.words == kept.words);
  EXPECT_TRUE(whole.texts == kept.texts);

  std::string consumed = text;
  auto a = ParseConsuming(std::move(consumed), parseBounds);
  auto b = Parse(std::string_view(text), parseBounds);
  ASSERT_TRUE(a.ok());
  ASSERT_TRUE(b.ok());
  EXPECT_TRUE(consumed.empty());
  EXPECT_TRUE(*a == *b);

  // A very long text is read while the text behind it is given back: escapes, pairs of
  // surrogate escapes and a lone one come out as they do when the text is kept.
  std::string parts;
  for (int i = 0; parts.size() < 3 * bounds.longText; ++i) {
    parts += "plain text \\u00e9 \\n \\\" \\ud83d\\ude00 " + std::to_string(i) + " ";
    if (i % 1000 == 7) parts += "\\udc00";
  }
  const std::string long_text = "[1,\"" + parts + "\",{\"k\":\"" + parts + "\"},2]";
  portable::PortableStages plain;
  for (Stages* each : {static_cast<Stages*>(&stages), static_cast<Stages*>(&plain)}) {
    kept = Ours(long_text, *each, ' ', false, bounds);
    given = Ours(long_text, *each, ' ', true, bounds);
    ASSERT_EQ(kept.error, Fault::kNone);
    ASSERT_EQ(given.error, Fault::kNone);
    EXPECT_TRUE(given.words == kept.words);
    EXPECT_TRUE(given.texts == kept.texts);
  }

  // A fault near the end is found after the front has been given back.
  std::string broken = text.substr(0, text.size() - 2) + ",]}";
  auto bad = ParseConsuming(std::move(broken), parseBounds);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message(),
            Parse(text.substr(0, text.size() - 2) + ",]}").error().message());
}

// Short texts drawn from the bytes that matter to the structure: both stages find the same
// places and faults, and the builder the same tape over them.
TEST(TapeBuilder, PortableStagesAgreeOnShortRandomTexts) {
  if (!kDecoder) GTEST_SKIP() << kNoDecoder;
  static const char kBytes[] =
      "{}[]:,\"\\ \t\n\r0123456789-+.eEtrufalsn\x01\x0c\x1a\x1f\x7f\xc3\xa9ux/";
  std::mt19937 rng(20261216);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    for (unsigned n = rng() % 16; n > 0; --n) text += kBytes[rng() % (sizeof kBytes - 1)];
    // Answers reach the stages as valid UTF-8 only.
    if (!ValidUtf8(text.data(), text.size())) continue;
    std::string padded = Padded(text, ' ');
    const auto* bytes = reinterpret_cast<const uint8_t*>(padded.data());
    SimdjsonStages vectorised;
    portable::PortableStages plain;
    const Fault want = vectorised.Index(bytes, text.size());
    ASSERT_EQ(plain.Index(bytes, text.size()), want) << text;
    if (want != Fault::kNone) continue;
    ASSERT_EQ(plain.Count(), vectorised.Count()) << text;
    for (uint32_t k = 0; k < vectorised.Count() + 3; ++k) {
      ASSERT_EQ(plain.Places()[k], vectorised.Places()[k]) << text;
    }
    ExpectSame(text, text);
  }
}

// Stages that hand everything to others and note what they are given: the longest text indexed
// at once, and the numbers read from anywhere but the text itself (from a copy).
class Recording : public Stages {
 public:
  Recording(Stages& inner, const std::string& padded) : inner_(inner), text_(padded) {}

  Fault Index(const uint8_t* text, size_t size) override {
    longestIndexed = std::max(longestIndexed, size);
    return inner_.Index(text, size);
  }
  const uint32_t* Places() const override { return inner_.Places(); }
  uint32_t Count() const override { return inner_.Count(); }
  uint8_t* ReadString(const uint8_t* src, uint8_t* dst) const override {
    return inner_.ReadString(src, dst);
  }
  Fault ReadNumber(const uint8_t* src, uint64_t** at) const override {
    const auto* begin = reinterpret_cast<const uint8_t*>(text_.data());
    if (src < begin || src >= begin + text_.size()) ++copiedNumbers;
    return inner_.ReadNumber(src, at);
  }

  size_t longestIndexed = 0;
  mutable size_t copiedNumbers = 0;

 private:
  Stages& inner_;
  const std::string& text_;
};

// A text built (or only checked) through stages that note what they are given.
struct RecordedRun {
  RecordedRun(const std::string& text, Stages& stages, bool check, size_t window)
      : padded(Padded(text, ' ')), recording(stages, padded) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(padded.data());
    if (check) {
      CheckedShape shape;
      fault = CheckTape(recording, bytes, text.size(), shape, TapeBounds{window});
    } else {
      Tape tape;
      fault = BuildTape(recording, bytes, text.size(), text.size() + 1, false, tape,
                        TapeBounds{window});
    }
  }
  std::string padded;
  Recording recording;
  Fault fault = Fault::kNone;
};

TEST(TapeBuilder, AFaultOfTheFirstStageIsFoundWithoutAnIndexOfTheRest) {
  if (!kDecoder) GTEST_SKIP() << kNoDecoder;
  // A control byte or an unclosed text that the first window holds, with a long rest after it:
  // the fault is the decoder's, and no index is taken longer than a window.
  constexpr size_t kWindow = 256;
  std::string items;
  for (int i = 0; items.size() < 64 * kWindow; ++i) items += ",\"item " + std::to_string(i) + "\"";
  const std::string texts[] = {
      "[\"a\tb\"" + items + "]",
      "{\"a\":\"b\x01\"" + items + "}",
      "[\"a\tb\"" + items + ",\"unclosed]",
      "[1,2" + items + ",\"late\x1f\"" + items + "]",
      "[\"a\tb\"" + items + ",\"\xff\"]",
  };
  SimdjsonStages vectorised;
  portable::PortableStages plain;
  for (const std::string& text : texts) {
    const Fault want = Reference(text).error;
    ASSERT_NE(want, Fault::kNone);
    for (Stages* stages : {static_cast<Stages*>(&vectorised), static_cast<Stages*>(&plain)}) {
      if (stages == &plain && !ValidUtf8(text.data(), text.size())) continue;
      for (bool check : {false, true}) {
        if (check && !ValidUtf8(text.data(), text.size())) continue;
        const std::string shown = text.substr(0, 40) + (check ? " (checked)" : "");
        const RecordedRun run(text, *stages, check, kWindow);
        EXPECT_EQ(run.fault, want) << shown;
        EXPECT_LE(run.recording.longestIndexed, kWindow) << shown;
      }
    }
  }
}

TEST(TapeBuilder, AWholeNumberThatMustFailIsNotCopied) {
  if (!kDecoder) GTEST_SKIP() << kNoDecoder;
  // Past a few thousand digits a whole number is beyond any double (or malformed): it fails
  // where it stands, in the builder as in the check. A shorter long one is read from a copy.
  const std::string run(100000, '1');
  const struct {
    std::string text;
    size_t copies;
  } cases[] = {
      {"[" + run + "]", 0},
      {"[-" + run + "]", 0},
      {run, 0},
      {"{\"a\":0" + run + "}", 0},
      {"[1" + std::string(24, '0') + "]", 1},
  };
  SimdjsonStages stages;
  for (const auto& c : cases) {
    const std::string shown = c.text.substr(0, 30);
    const Built want = Reference(c.text);
    ASSERT_EQ(want.error, Fault::kNumber) << shown;
    for (bool check : {false, true}) {
      const RecordedRun got(c.text, stages, check, kIndexWindow);
      EXPECT_EQ(got.recording.copiedNumbers, c.copies) << shown << (check ? " (checked)" : "");
      EXPECT_EQ(got.fault, c.copies == 0 ? want.error : Fault::kNone) << shown;
    }
  }
}

// The builder's comparison of short texts, eight bytes at a time in overlapping words, against a
// plain comparison: texts of every length up to 40 that differ in one byte of any class at any
// position, or only past their length, laid at two offsets from a word boundary.
TEST(TapeBuilder, SameBytesAgreesWithAPlainComparison) {
  std::vector<uint8_t> kinds;
  for (const std::string& sample : testing::ByteClasses()) {
    for (char c : sample) {
      const auto b = static_cast<uint8_t>(c);
      if (std::find(kinds.begin(), kinds.end(), b) == kinds.end()) kinds.push_back(b);
    }
  }
  constexpr size_t kRoom = testing::kLongestSample + 16;
  uint8_t left[kRoom], right[kRoom];
  size_t failures = 0;
  for (const auto& [leftOffset, rightOffset] : {std::pair<size_t, size_t>{0, 0}, {1, 6}}) {
    uint8_t* a = left + leftOffset;
    uint8_t* b = right + rightOffset;
    for (size_t n = 0; n <= testing::kLongestSample; ++n) {
      for (size_t i = 0; i < kRoom - 8; ++i) a[i] = b[i] = static_cast<uint8_t>('a' + i % 26);
      for (size_t at = 0; at < n + 8; ++at) {
        for (uint8_t x : kinds) {
          for (uint8_t y : kinds) {
            a[at] = x;
            b[at] = y;
            const bool want = testing::PlainSameBytes(a, b, n);
            if (SameBytes(a, b, n) != want && ++failures <= 5) {
              ADD_FAILURE() << "length " << n << ", bytes " << int{x} << " and " << int{y} << " at "
                            << at << ": the same is " << want;
            }
          }
        }
        a[at] = b[at] = static_cast<uint8_t>('a' + at % 26);
      }
    }
  }
}

// The repeated texts of keys and values, compared where they stand before they are read, give
// the decoder's tape with any class of byte or escape at any position of a text of up to 40 bytes:
// the same text again, one that differs there, and one written otherwise.
TEST(TapeBuilder, RepeatedTextsAgreeWithTheDecoderWhateverTheyHold) {
  if (!kDecoder) GTEST_SKIP() << kNoDecoder;
  std::vector<std::string> classes = testing::ByteClasses();
  for (const char* escape : {"\\\"", "\\\\", "\\/", "\\n", "\\u0041", "\\u00e9", "\\u4e2d"}) {
    classes.push_back(escape);
  }
  SimdjsonStages stages;
  size_t failures = 0;
  for (size_t length = 0; length <= testing::kLongestSample; ++length) {
    const std::string plain(length, 'a');
    for (size_t at = 0; at <= length; ++at) {
      for (const std::string& sample : classes) {
        std::string same = (plain.substr(0, at) + sample + plain.substr(at)).substr(0, length);
        std::string other = same;
        if (at < length) other[at] = other[at] == 'b' ? 'c' : 'b';
        const auto record = [](const std::string& key, const std::string& value) {
          return "{\"" + key + "\":\"" + value + "\"}";
        };
        const std::string text = "[" + record(same, same) + "," + record(same, same) + "," +
                                 record(other, other) + "," + record(same, same) + "," +
                                 record(same, other) + "]";
        const Built want = Reference(text);
        const Built got = Ours(text, stages);
        if ((got.error != want.error || Resolved(got) != Resolved(want)) && ++failures <= 5) {
          ADD_FAILURE() << "differs: " << text;
        }
      }
    }
  }
}

std::string Listed(const std::vector<uint32_t>& places) {
  std::string out;
  for (uint32_t place : places) out += (out.empty() ? "" : " ") + std::to_string(place);
  return "[" + out + "]";
}

// The first stage of both kinds of stages against a plain reading: every class of byte at every
// position of texts of up to 40 bytes, alone and before every other class, as they stand and
// inside a text value.
TEST(TapeBuilder, FirstStagesAgreeWithAPlainReading) {
  SimdjsonStages vectorised;
  portable::PortableStages plain;
  std::string padded;
  size_t failures = 0;
  const auto expect = [&](Stages& stages, const testing::FirstStage& want, const char* which) {
    const testing::FirstStage got =
        testing::FirstStageOf(stages, padded, padded.size() - kTextPadding);
    if ((got.fault != want.fault || got.places != want.places) && ++failures <= 5) {
      ADD_FAILURE() << which << " stage differs on \""
                    << padded.substr(0, padded.size() - kTextPadding) << "\": fault "
                    << static_cast<int>(got.fault) << ", want " << static_cast<int>(want.fault)
                    << "; places " << Listed(got.places) << ", want " << Listed(want.places);
    }
  };
  testing::ForEachSample(testing::ByteClasses(), 'a', [&](std::string_view sample) {
    for (bool quoted : {false, true}) {
      padded.assign(quoted ? "\"" : "");
      padded += sample;
      if (quoted) padded += '"';
      const std::string_view text(padded);
      const testing::FirstStage portableWant = testing::PlainFirstStage(text, false);
      // The vectorised stage checks UTF-8 too; the portable one is given valid UTF-8 only.
      const testing::FirstStage vectorisedWant =
          portableWant.fault == Fault::kNone ? testing::PlainFirstStage(text, true) : portableWant;
      padded.append(kTextPadding, ' ');
      expect(plain, portableWant, "the portable");
      if (kDecoder) expect(vectorised, vectorisedWant, "the vectorised");
    }
  });
}

TEST(TapeBuilder, PortableUtf8CheckAgrees) {
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    for (unsigned n = rng() % 8; n > 0; --n)
      text += static_cast<char>(rng() % 2 ? 0x80 + rng() % 0x80 : rng() % 0x100);
    ASSERT_EQ(portable::ValidUtf8(text.data(), text.size()), ValidUtf8(text.data(), text.size()));
  }
}

}  // namespace
}  // namespace orvex::platform::json
