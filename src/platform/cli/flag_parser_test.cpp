/*
 * Checks flag parsing against a small flag set, and the typed getters on their own. The fixture
 * owns the flags and View wraps pointers to them, so a parse changes the fixture and the getters
 * then show what was stored. Two tests run tables of command lines, one for accepted forms and one
 * for exact error messages; a third feeds very long words and bytes that are not valid UTF-8.
 * Since the rows of a table share one fixture, the flags must be reset before each row.
 */
#include "platform/cli/flag_parser.h"

#include <gtest/gtest.h>

namespace orvex::platform::cli {
namespace {

// The root's flag kinds: a count, texts with and without defaults, switches.
class FlagParserTest : public ::testing::Test {
 protected:
  // "version" has no short form, which lets the error table check a display name without a letter.
  FlagParserTest() {
    flags_.Count("verbose", "v", "increase verbosity");
    flags_.String("output", "o", "pretty", "output format");
    flags_.String("token", "t", "", "token");
    flags_.Bool("help", "h", "help");
    flags_.Bool("version", "", "version");
  }
  // The view holds bare pointers into flags_, so it must not outlive the fixture.
  FlagView View() const { return FlagView(flags_.All()); }
  FlagSet flags_;
};

// One accepted command line, the positional arguments it should leave and the flag values it
// should produce.
struct ParseCase {
  std::vector<std::string> args;
  std::vector<std::string> positional;
  int64_t verbose;
  std::string output;
  std::string token;
  bool help;
};

TEST_F(FlagParserTest, ParsesTheUsualForms) {
  // Order matters in rows that mix forms: "-vv --verbose=0 -v" counts to 2, is set back to 0 and
  // ends at 1. In the "--" rows the first "--" is dropped and what follows is kept unchanged, a
  // second "--" included.
  const ParseCase cases[] = {
      {{}, {}, 0, "pretty", "", false},
      {{"-o", "json"}, {}, 0, "json", "", false},
      {{"-ojson"}, {}, 0, "json", "", false},
      {{"-o=json"}, {}, 0, "json", "", false},
      {{"--output=json"}, {}, 0, "json", "", false},
      {{"--output", "json"}, {}, 0, "json", "", false},
      {{"--output="}, {}, 0, "", "", false},
      {{"--output", "--help"}, {}, 0, "--help", "", false},  // a text flag takes any next word
      {{"-o", "a=b"}, {}, 0, "a=b", "", false},
      {{"-vvv"}, {}, 3, "pretty", "", false},
      {{"-v", "-v", "--verbose"}, {}, 3, "pretty", "", false},
      {{"-v", "3"}, {"3"}, 1, "pretty", "", false},  // a word after -v is not its value
      {{"-v=5"}, {}, 5, "pretty", "", false},
      {{"--verbose=-3"}, {}, -3, "pretty", "", false},
      {{"-vv", "--verbose=0", "-v"}, {}, 1, "pretty", "", false},
      // counting on from the largest count stays there instead of overflowing
      {{"--verbose=9223372036854775807", "-vv"}, {}, INT64_MAX, "pretty", "", false},
      {{"-vo", "json"}, {}, 1, "json", "", false},
      {{"-vojson"}, {}, 1, "json", "", false},
      {{"-vh"}, {}, 1, "pretty", "", true},
      {{"--help=false"}, {}, 0, "pretty", "", false},
      {{"-h=true"}, {}, 0, "pretty", "", true},
      {{"a", "-t", "x", "b"}, {"a", "b"}, 0, "pretty", "x", false},
      {{"-", ""}, {"-", ""}, 0, "pretty", "", false},
      {{"--", "-v", "--bogus"}, {"-v", "--bogus"}, 0, "pretty", "", false},
      {{"x", "--", "--"}, {"x", "--"}, 0, "pretty", "", false},
  };
  for (const auto& c : cases) {
    // Without this, counts and texts from one row would leak into the next: "-vvv" followed by "-v
    // -v --verbose" would give 6 instead of 3.
    for (Flag* f : flags_.All()) f->Reset();
    auto r = ParseFlags(View(), c.args);
    std::string label = ::testing::PrintToString(c.args);
    // Stops the test on failure, because the lines below dereference the result. The label names
    // the row that failed.
    ASSERT_TRUE(r.ok()) << label << ": " << r.error().message();
    EXPECT_EQ(*r, c.positional) << label;
    EXPECT_EQ(*flags_.GetCount("verbose"), c.verbose) << label;
    EXPECT_EQ(*flags_.GetString("output"), c.output) << label;
    EXPECT_EQ(*flags_.GetString("token"), c.token) << label;
    EXPECT_EQ(*flags_.GetBool("help"), c.help) << label;
  }
}

// A command line that must be refused, with the complete message expected.
struct ErrorCase {
  std::vector<std::string> args;
  std::string error;
};

TEST_F(FlagParserTest, ReportsMalformedFlags) {
  // The row with bytes C3 A9 shows that short flags are read byte by byte: C3 is looked up alone
  // and quoted as code point U+00C3, which is C3 83 in UTF-8, while the group after "in" keeps its
  // original bytes.
  const ErrorCase cases[] = {
      {{"--bogus"}, "unknown flag: --bogus"},
      {{"--bogus=1"}, "unknown flag: --bogus"},
      {{"x", "y", "--bogus"}, "unknown flag: --bogus"},
      {{"-x"}, "unknown shorthand flag: 'x' in -x"},
      {{"-vx"}, "unknown shorthand flag: 'x' in -vx"},
      {{"-\xc3\xa9"}, "unknown shorthand flag: '\xc3\x83' in -\xc3\xa9"},
      {{"--output"}, "flag needs an argument: --output"},
      {{"-o"}, "flag needs an argument: 'o' in -o"},
      {{"-vo"}, "flag needs an argument: 'o' in -vo"},
      {{"---x"}, "bad flag syntax: ---x"},
      {{"--=x"}, "bad flag syntax: --=x"},
      {{"--verbose=x"},
       R"(invalid argument "x" for "-v, --verbose" flag: "x" is not a whole number)"},
      {{"-v="}, "unknown shorthand flag: '=' in -v="},
      {{"--verbose="}, R"(invalid argument "" for "-v, --verbose" flag: "" is not a whole number)"},
      {{"--verbose=99999999999999999999"},
       R"(invalid argument "99999999999999999999" for "-v, --verbose" flag: "99999999999999999999" is out of the 64-bit integer range)"},
      {{"--version=yes"},
       R"(invalid argument "yes" for "--version" flag: "yes" is not true or false)"},
      {{"-h=maybe"},
       R"(invalid argument "maybe" for "-h, --help" flag: "maybe" is not true or false)"},
      {{"--help", "--bogus"}, "unknown flag: --bogus"},  // help does not stop parsing
  };
  for (const auto& c : cases) {
    // Failed parses leave traces too: "-vx" has already counted v once when x is refused.
    for (Flag* f : flags_.All()) f->Reset();
    auto r = ParseFlags(View(), c.args);
    ASSERT_FALSE(r.ok()) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.error().message(), c.error);
  }
}

TEST_F(FlagParserTest, SurvivesHostileWords) {
  // After the first character is replaced by a hyphen, 1,048,575 letters remain, and each must
  // count once.
  std::string huge(1 << 20, 'v');
  huge[0] = '-';
  auto r = ParseFlags(View(), {huge});
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*flags_.GetCount("verbose"), (1 << 20) - 1);
  std::string longUnknown = "--" + std::string(1 << 20, 'z');
  auto e = ParseFlags(View(), {longUnknown});
  ASSERT_FALSE(e.ok());
  // The name comes back in full, so the message is as long as the word itself.
  EXPECT_EQ(e.error().message(), "unknown flag: " + longUnknown);
  // The value must be stored byte for byte, and "\x80" is positional because it does not start
  // with a hyphen.
  auto bytes = ParseFlags(View(), {"-o", "\xff\xfe", "\x80"});
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(*flags_.GetString("output"), "\xff\xfe");
}

TEST(FlagSetTest, GettersCheckNameAndKind) {
  FlagSet flags;
  flags.Count("verbose", "v", "");
  flags.String("url", "u", "https://x", "");
  // Nothing has been parsed yet; the default is readable because adding a flag resets it.
  EXPECT_EQ(*flags.GetString("url"), "https://x");
  EXPECT_EQ(flags.GetString("nope").error().message(), "flag accessed but not defined: nope");
  // The name exists here, so it is the kind check that refuses, naming first the requested type
  // and then the actual one.
  EXPECT_EQ(flags.GetString("verbose").error().message(),
            "trying to get string value of flag of type count");
  EXPECT_EQ(flags.GetBool("url").error().message(),
            "trying to get bool value of flag of type string");
}

}  // namespace
}  // namespace orvex::platform::cli
