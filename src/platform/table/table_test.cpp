#include "platform/table/table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/table/testing.h"

namespace orvex::platform::table {
namespace {

using namespace std::string_literals;

struct Case {
  const char* name;
  std::vector<Cell> header;
  std::vector<std::vector<Cell>> rows;
  std::string drawing;
  bool terminal = false;  // drawn for a terminal, which is shown control characters escaped
};

std::string Draw(const Case& c) {
  output::StringWriter out(c.terminal);
  Table t(out);
  if (!c.header.empty()) t.SetHeader(c.header);
  for (const auto& r : c.rows) t.Append(r);
  t.Render();
  return out.text();
}

// The same table drawn without keeping its rows.
std::string DrawMeasured(const Case& c) {
  output::StringWriter out(c.terminal);
  Table t(out);
  if (!c.header.empty()) t.SetHeader(c.header);
  for (const auto& r : c.rows) t.Measure(r);
  for (const auto& r : c.rows) t.DrawRow(r);
  t.Finish();
  return out.text();
}

TEST(TableTest, Drawings) {
  // One text that several cells borrow.
  static constexpr std::string_view kRepeated = "x\ty";
  std::vector<Case> cases = {
      {"text, whole numbers and booleans",
       {"Name", "Count", "Active"},
       {{"alpha", 3, true}, {"be", 12, false}},
       "+-------+-------+--------+\n"
       "| NAME  | COUNT | ACTIVE |\n"
       "+-------+-------+--------+\n"
       "| alpha |     3 | true   |\n"
       "| be    |    12 | false  |\n"
       "+-------+-------+--------+\n"},
      {"numbers given as text are left-aligned",
       {"Count"},
       {{"3"}, {"12"}},
       "+-------+\n| COUNT |\n+-------+\n| 3     |\n| 12    |\n+-------+\n"},
      {"floating-point and generic numbers are right-aligned",
       {"Score", "Any"},
       {{1234567.0, json::Value(2)}, {0.5, json::Value(10)}},
       "+--------------+-----+\n"
       "|        SCORE | ANY |\n"
       "+--------------+-----+\n"
       "| 1.234567e+06 |   2 |\n"
       "|          0.5 |  10 |\n"
       "+--------------+-----+\n"},
      {"header only", {"ID"}, {}, "+----+\n| ID |\n+----+\n+----+\n"},
      {"nothing", {}, {}, ""},
      {"multi-line cell",
       {"Key", "Values"},
       {{"a", "one\ntwo"}},
       "+-----+--------+\n"
       "| KEY | VALUES |\n"
       "+-----+--------+\n"
       "| a   | one    |\n"
       "|     | two    |\n"
       "+-----+--------+\n"},
      {"trailing spaces removed before filling",
       {"X", "Y"},
       {{"abc   ", "b"}, {"a", "b"}},
       "+--------+---+\n| X      | Y |\n+--------+---+\n| abc    | b |\n| a      | b |\n"
       "+--------+---+\n"},
      {"tab becomes four spaces",
       {"T"},
       {{"a\tb"}},
       "+--------+\n| T      |\n+--------+\n| a    b |\n+--------+\n"},
      {"carriage returns",
       {"C"},
       {{"abcd\rxy"}, {"one\r\ntwo"}},
       "+------+\n| C    |\n+------+\n| xycd |\n| one  |\n| two  |\n+------+\n"},
      {"short rows padded; empty column",
       {"A", "", ""},
       {{"x"}, {"y", ""}},
       "+---+--+--+\n| A |  |  |\n+---+--+--+\n| x |  |  |\n| y |  |  |\n+---+--+--+\n"},
      {"row longer than header; column without data cells is numeric",
       {"N", "Long Name"},
       {{1, true, "z"}},
       "+---+-----------+---+\n"
       "| N | LONG NAME |   |\n"
       "+---+-----------+---+\n"
       "| 1 | true      | z |\n"
       "+---+-----------+---+\n"},
      {"wide characters, escape sequences and header case",
       {"Repo Id", "\x1b[1mname\x1b[0m"},
       {{"\xe4\xb8\xad\xe6\x96\x87", "x"}},
       "+---------+------+\n"
       "| REPO ID | \x1b[1mNAME\x1b[0m |\n"
       "+---------+------+\n"
       "| \xe4\xb8\xad\xe6\x96\x87    | x    |\n"
       "+---------+------+\n"},
      {"rows without a header", {}, {{"a", 1}}, "+---+---+\n| a | 1 |\n+---+---+\n"},
      {"one-line rows between rows that need more care",
       {"Name", "N"},
       {{"ab", 7},
        {" lead", 12345},
        {"two\nlines", 3},
        {"tail ", 1},
        {"\xc3\xa9t\xc3\xa9", 5},
        {"", 0}},
       "+-------+-------+\n"
       "| NAME  |     N |\n"
       "+-------+-------+\n"
       "| ab    |     7 |\n"
       "|  lead | 12345 |\n"
       "| two   |     3 |\n"
       "| lines |       |\n"
       "| tail  |     1 |\n"
       "| \xc3\xa9t\xc3\xa9   |     5 |\n"
       "|       |     0 |\n"
       "+-------+-------+\n"},
      {"a character beyond ASCII anywhere in a long cell is measured by its width",
       {"W"},
       {{"abcdefgh\xc3\xa9"},
        {"abcdefg\xc3\xa9xyz"},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"},
        {"abcdefghijklmnop"}},
       "+------------------+\n"
       "| W                |\n"
       "+------------------+\n"
       "| abcdefgh\xc3\xa9        |\n"
       "| abcdefg\xc3\xa9xyz      |\n"
       "| \xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9            |\n"
       "| abcdefghijklmnop |\n"
       "+------------------+\n"},
      {"borrowed texts are drawn as copies are, controls resolved",
       {format::BorrowedText{"Borrowed"}},
       {{format::BorrowedText{"a\tb"}},
        {format::BorrowedText{"abcd\rxy"}},
        {format::BorrowedText{"x  "}}},
       "+----------+\n| BORROWED |\n+----------+\n| a    b   |\n| xycd     |\n| x        |\n"
       "+----------+\n"},
      {"a borrowed text repeated down a column, an empty one after numbers",
       {"A", "B"},
       {{format::BorrowedText{kRepeated}, 7},
        {format::BorrowedText{kRepeated}, 12},
        {format::BorrowedText{kRepeated}, format::BorrowedText{}}},
       "+--------+----+\n"
       "| A      | B  |\n"
       "+--------+----+\n"
       "| x    y | 7  |\n"
       "| x    y | 12 |\n"
       "| x    y |    |\n"
       "+--------+----+\n"},
      {"on a terminal, escaped cells are measured as shown",
       {"Name", "Note"},
       {{std::string("a\0nul", 5), "\x1b]0;t\x07x"},
        {"abc\u202egpj.exe", "\x1b[31mred\x1b[0m \u2066i\u2069"},
        {"tab\tand\x7f\nline two\x1b[2J", "ok"}},
       "+------------------+-------------------+\n"
       "| NAME             | NOTE              |\n"
       "+------------------+-------------------+\n"
       "| a\\x00nul         | \\x1b]0;t\\x07x     |\n"
       "| abc\\u202egpj.exe | \x1b[31mred\x1b[0m \\u2066i\\u2069 |\n"
       "| tab    and\\x7f   | ok                |\n"
       "| line two\\x1b[2J  |                   |\n"
       "+------------------+-------------------+\n",
       true},
      {"on a terminal, header cells from an answer are upper-cased, then escaped",
       {"n\u202eame",
        "k\x01"
        "ey"},
       {{"a", "b"}},
       "+------------+---------+\n"
       "| N\\u202eAME | K\\x01EY |\n"
       "+------------+---------+\n"
       "| a          | b       |\n"
       "+------------+---------+\n",
       true},
      {"off a terminal every byte is kept",
       {"Name"},
       {{"abc\u202egpj.exe"}, {std::string("a\0b", 3)}},
       "+------------+\n"
       "| NAME       |\n"
       "+------------+\n"
       "| abc\u202egpj.exe |\n"
       "| a\0b         |\n"
       "+------------+\n"s},
      {"no header and no rows draw nothing", {}, {}, ""},
      {"rows without a header, one shorter than the others",
       {},
       {{"a", 1}, {"bc"}},
       "+----+---+\n| a  | 1 |\n| bc |   |\n+----+---+\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Draw(c), c.drawing) << c.name;
    EXPECT_EQ(DrawMeasured(c), c.drawing) << c.name << ", drawn without keeping the rows";
  }
}

TEST(TableTest, RowsDrawnWithoutKeepingThemMatchTheKeptDrawing) {
  // Cells longer than the store of one row come and go between short ones; every row is
  // drawn from its own cells, never from what an earlier row left behind.
  const std::string big(3 << 20, 'b');
  const std::string huge = std::string(5 << 20, 'h') + "\t" + std::string(9, 'h');
  Case c{"", {"Text", "N"}, {}, ""};
  for (int i = 0; i < 6; ++i) {
    c.rows.push_back({"row " + std::to_string(i), i});
    if (i == 1) c.rows.push_back({big, 1.5});
    if (i == 3) c.rows.push_back({huge + "\n" + big, 2});
  }
  const std::string drawing = Draw(c);
  ASSERT_EQ(std::count(drawing.begin(), drawing.end(), '\n'), 13);
  // Compared whole, but not printed: the drawing is megabytes long.
  EXPECT_TRUE(DrawMeasured(c) == drawing);
}

TEST(TableTest, OneLineRowsDrawAsTheGeneralRowDoes) {
  // A row whose cells are all one-line printable text is drawn by a shorter path. The same row
  // one cell short (its last column left empty) takes the general path: both draw the same bytes.
  const std::vector<std::vector<Cell>> rows = {
      {"alpha", 3, 1.5, true},
      {"", 12345, -2.25, false},
      {"a much longer cell of text", -7, 1e21, true},
      {"x", 0, 0.0, false},
      {"a|b+c-d", int64_t{9007199254740993}, 123456.789, true},
  };
  auto draw = [&](bool lastCell) {
    output::StringWriter out;
    Table t(out);
    t.SetHeader({"Name", "N", "Score", "On", "Last"});
    for (std::vector<Cell> row : rows) {
      if (lastCell) row.push_back("");
      t.Append(row);
    }
    t.Render();
    return out.text();
  };
  const std::string general = draw(false);
  EXPECT_EQ(draw(true), general);
  EXPECT_NE(general.find("| a much longer cell of text |"), std::string::npos) << general;
}

TEST(TableTest, ACellDrawnWiderThanMeasuredPushesItsBorderOut) {
  // Rows drawn without keeping them are measured first, then drawn from their cells given
  // again. A row given unlike it was measured may hold a cell wider than its column: the row is
  // drawn whole on its own lines, its border pushed out, and nothing lands outside the drawing
  // or over another cell, whichever way the row is drawn.
  struct Drift {
    const char* name;
    std::vector<Cell> measured, drawn;
    std::string drawing;
  };
  const std::vector<Drift> drifts = {
      {"a text and a number in columns of one-line texts",
       {"ab", 1},
       {"abcdefgh", 123456},
       "+----+---+\n| abcdefgh | 123456 |\n+----+---+\n"},
      {"a number only", {"ab", 1}, {"ab", 123456}, "+----+---+\n| ab | 123456 |\n+----+---+\n"},
      {"one-line cells in a column measured with a tab",
       {"a\tb", 1},
       {"abcdefghijk", 123456},
       "+--------+---+\n| abcdefghijk | 123456 |\n+--------+---+\n"},
      {"a cell of two lines",
       {"ab", 1},
       {"abcdefgh\nx", 12},
       "+----+---+\n| abcdefgh | 12 |\n| x  |   |\n+----+---+\n"},
  };
  for (const Drift& d : drifts) {
    output::StringWriter out;
    Table t(out);
    t.Measure(d.measured);
    t.DrawRow(d.drawn);
    t.Finish();
    EXPECT_EQ(out.text(), d.drawing) << d.name;
  }
}

TEST(TableTest, ASpecialByteIsSeenWhereverItStandsInACell) {
  // A cell of printable ASCII is drawn as it stands; one byte or character anywhere in it that
  // is not (a tab, a control shown escaped, a character of two bytes) changes how it is
  // measured and drawn, whatever the cell's length and the byte's place.
  struct Special {
    const char* name;
    std::string in;   // put into the cell
    std::string out;  // what stands in its place in the drawing
    size_t width;     // the columns that takes
    bool terminal;
  };
  const std::vector<Special> specials = {
      {"tab", "\t", "    ", 4, false},
      {"two-byte character", "\xc3\xa9", "\xc3\xa9", 1, false},
      {"delete, escaped", "\x7f", "\\x7f", 4, true},
      {"escape, escaped", "\x1b", "\\x1b", 4, true},
  };
  for (const Special& sp : specials) {
    for (size_t length = 1; length <= 40; ++length) {
      for (size_t at = 0; at < length; ++at) {
        const std::string in = std::string(at, 'x') + sp.in + std::string(length - at - 1, 'y');
        const std::string out = std::string(at, 'x') + sp.out + std::string(length - at - 1, 'y');
        const size_t width = length - 1 + sp.width;
        // Built by appending: the compiler warns falsely about adding to a literal.
        std::string border = "+";
        border.append(width + 2, '-').append("+\n");
        std::string padding(width - 1, ' ');
        Case c{"", {"H"}, {{in}, {"z"}}, "", sp.terminal};
        c.drawing.append(border).append("| H").append(padding).append(" |\n").append(border);
        c.drawing.append("| ").append(out).append(" |\n| z").append(padding).append(" |\n");
        c.drawing.append(border);
        ASSERT_EQ(Draw(c), c.drawing) << sp.name << ", length " << length << ", at " << at;
        ASSERT_EQ(DrawMeasured(c), c.drawing)
            << sp.name << ", length " << length << ", at " << at << ", drawn without keeping";
      }
    }
  }
}

// The classes of bytes and characters a cell's text may hold, each as the bytes it stands for.
struct ByteClass {
  std::string name;
  std::string bytes;
};

std::vector<ByteClass> ByteClasses() {
  std::vector<ByteClass> classes = {
      {"plain ASCII", "a"},
      {"space", " "},
      {"tilde, the last printable byte", "~"},
      {"double quote", "\""},
      {"backslash", "\\"},
      {"less-than", "<"},
      {"greater-than", ">"},
      {"ampersand", "&"},
      {"delete", "\x7f"},
      {"two-byte character", "\xc3\xa9"},
      {"three-byte character", "\xe2\x82\xac"},
      {"three-byte wide character", "\xe4\xb8\xad"},
      {"four-byte wide character", "\xf0\x9f\x98\x80"},
      {"U+2028", "\xe2\x80\xa8"},
      {"U+2029", "\xe2\x80\xa9"},
      {"lone continuation byte 80", "\x80"},
      {"lone continuation byte BF", "\xbf"},
      {"overlong E0 80", "\xe0\x80\x80"},
      {"overlong E0 9F", "\xe0\x9f\xbf"},
      {"surrogate ED A0", "\xed\xa0\x80"},
      {"surrogate ED BF", "\xed\xbf\xbf"},
      {"above U+10FFFF, F4 90", "\xf4\x90\x80\x80"},
      {"three-byte character cut after two", "\xe4\xb8"},
      {"four-byte character cut after three", "\xf0\x9f\x98"},
      {"lead byte alone", "\xe4"},
  };
  auto hex = [](unsigned c) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string{kDigits[c >> 4], kDigits[c & 0xF]};
  };
  for (unsigned c = 0; c < 0x20; ++c) {
    classes.push_back({"control " + hex(c), std::string(1, static_cast<char>(c))});
  }
  // The bidirectional controls, U+202A to U+202E and U+2066 to U+2069.
  for (unsigned last = 0xAA; last <= 0xAE; ++last) {
    classes.push_back({"U+202" + hex(last - 0x80).substr(1), std::string("\xe2\x80") + char(last)});
  }
  for (unsigned last = 0xA6; last <= 0xA9; ++last) {
    classes.push_back({"U+206" + hex(last - 0x80).substr(1), std::string("\xe2\x81") + char(last)});
  }
  for (unsigned c : {0xC0u, 0xC1u, 0xF5u, 0xF6u, 0xF7u, 0xF8u, 0xF9u, 0xFAu, 0xFBu, 0xFCu, 0xFDu,
                     0xFEu, 0xFFu}) {
    classes.push_back({"never in UTF-8, " + hex(c), std::string(1, static_cast<char>(c))});
  }
  return classes;
}

TEST(TableTest, DrawnAsIsMatchesTheByteByByteReference) {
  // The shortcut looks at sixteen or eight bytes at a time, the last eight overlapping those
  // before them, and pads a short text: every class at every place of texts of up to 40 bytes,
  // alone among plain bytes and followed by every class, is judged as byte by byte.
  const std::vector<ByteClass> classes = ByteClasses();
  constexpr size_t kLongest = 40;
  char text[kLongest];
  auto compare = [&](size_t length, const ByteClass& first, const ByteClass* second, size_t at) {
    const std::string_view s(text, length);
    if (IsDrawnAsIs(s) == testing::IsDrawnAsIsByteByByte(s)) return true;
    ADD_FAILURE() << first.name << (second ? " then " + second->name : std::string()) << " at "
                  << at << " of " << length << " bytes: the reference says "
                  << testing::IsDrawnAsIsByteByByte(s);
    return false;
  };
  for (size_t length = 0; length <= kLongest; ++length) {
    std::memset(text, 'x', length);
    ASSERT_TRUE(compare(length, classes[0], nullptr, 0));
    for (const ByteClass& first : classes) {
      for (size_t at = 0; at + first.bytes.size() <= length; ++at) {
        std::memset(text, 'x', length);
        std::memcpy(text + at, first.bytes.data(), first.bytes.size());
        ASSERT_TRUE(compare(length, first, nullptr, at));
        const size_t next = at + first.bytes.size();
        for (const ByteClass& second : classes) {
          if (next + second.bytes.size() > length) continue;
          std::memcpy(text + next, second.bytes.data(), second.bytes.size());
          ASSERT_TRUE(compare(length, first, &second, at));
          std::memset(text + next, 'x', second.bytes.size());
        }
      }
    }
  }
}

TEST(TableTest, ResolvesControls) {
  struct Resolve {
    std::string in, out;
  };
  for (const Resolve& c : std::vector<Resolve>{
           {"plain", "plain"},
           {"a\tb", "a    b"},
           {"abcd\rxy", "xycd"},
           {"ab\rxyz", "xyz"},
           {"a\r\nb", "a\nb"},
           {"\r\r", ""},
           {"h\xc3\xa9llo\rX", "X\xc3\xa9llo"},
           {"one\rt\ntwo\r", "tne\ntwo"},
           {"\xff\xfe\rA", "A\xfe"},
       }) {
    EXPECT_EQ(ResolveControls(c.in), c.out) << c.in;
  }
}

TEST(TableTest, UpperCasesOutsideEscapes) {
  EXPECT_EQ(UpperOutsideEscapes("repo id"), "REPO ID");
  EXPECT_EQ(UpperOutsideEscapes("\x1b[31mred\x1b[0m x"), "\x1b[31mRED\x1b[0m X");
  EXPECT_EQ(UpperOutsideEscapes("a\x1b[1"), "A\x1b[1");
}

TEST(TableTest, BadInputDoesNotBreakTheDrawing) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  std::string tall;
  for (int i = 0; i < 2000; ++i) tall += "line\r\n";
  std::string long_cell(5000, 'x');
  output::StringWriter out;
  Table t(out);
  t.SetHeader({"a\x1b", bytes});
  t.Append({bytes, tall});
  t.Append({long_cell, "\r\r\r\t\x1b[", 1});
  t.Render();
  // Every line of the drawing starts and ends with a border character.
  size_t lines = 0, pos = 0;
  const std::string& s = out.text();
  while (pos < s.size()) {
    size_t end = s.find('\n', pos);
    ASSERT_NE(end, std::string::npos);
    ASSERT_GT(end, pos) << "empty line " << lines;
    EXPECT_NE(std::string("+|").find(s[pos]), std::string::npos) << "line " << lines;
    EXPECT_NE(std::string("+|").find(s[end - 1]), std::string::npos) << "line " << lines;
    ++lines;
    pos = end + 1;
  }
  EXPECT_GT(lines, 2000u);
  EXPECT_EQ(s.back(), '\n');
}

}  // namespace
}  // namespace orvex::platform::table
