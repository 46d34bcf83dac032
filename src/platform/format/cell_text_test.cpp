/*
 * Checks the text of each kind of cell, when a cell borrows instead of copying, and how times name
 * their zone. Most tests walk a table of cases and compare CellText with the expected string. The
 * time tests depend on the process-wide TZ setting, so they hold a LocalZone, which sets the zone
 * and puts the old one back when the test ends.
 */
#include "platform/format/cell_text.h"

#include <gtest/gtest.h>

#include "platform/json/testing.h"

#include <cstdlib>
#include <ctime>

namespace orvex::platform::format {
namespace {

using time::Time;

// Sets the local zone for one test and restores it afterwards.
class LocalZone {
 public:
  explicit LocalZone(const char* tz) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    // Copied, because the pointer from getenv may stop being valid once TZ is changed.
    if (had_) old_ = old;
    Set(tz);
  }
  ~LocalZone() { Set(had_ ? old_.c_str() : nullptr); }

 private:
  // Sets TZ to `tz`, or removes it for nullptr, and has the C library read it again.
  static void Set(const char* tz) {
#ifdef _WIN32
    _putenv_s("TZ", tz == nullptr ? "" : tz);
    _tzset();
#else
    if (tz == nullptr) {
      ::unsetenv("TZ");
    } else {
      ::setenv("TZ", tz, 1);
    }
    ::tzset();
#endif
  }

  // Whether TZ was set at all; if not, the destructor removes it instead of restoring old_.
  bool had_;
  std::string old_;
};

TEST(CellTextTest, ScalarCells) {
  struct Case {
    Cell cell;
    std::string text;
    bool number;
  };
  // Whole-number cells print all their digits, while a generic value holding a number takes the
  // "%v" form, 5.2589524e+07. The uint64_t case is the largest one, which an int64_t could not
  // hold.
  std::vector<Case> cases = {
      {Cell("52589524"), "52589524", false},
      {Cell(std::string("a\tb")), "a\tb", false},
      {Cell(int64_t{-12}), "-12", true},
      {Cell(uint64_t{18446744073709551615u}), "18446744073709551615", true},
      {Cell(1234567.0), "1.234567e+06", true},
      {Cell(0.5), "0.5", true},
      {Cell(true), "true", false},
      {Cell(false), "false", false},
      {Cell(json::Value()), "<nil>", false},
      {Cell(json::Value(52589524)), "5.2589524e+07", true},
      {Cell(json::Value("x")), "x", false},
      {Cell(json::Value(json::Value::List{"a", 1, true})), "[a 1 true]", false},
      {Cell(), "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellText(c.cell), c.text);
    EXPECT_EQ(c.cell.IsNumber(), c.number) << c.text;
  }
}

TEST(CellTextTest, ValueCellsBorrowParsedTextsAndLiterals) {
  json::Value doc = json::testing::ParseOrFail(
      R"({"s":"parsed","n":5,"m":-1234567,"f":0.5,"b":true,"z":null,"l":[1,"x"]})");
  struct Case {
    json::Value value;
    bool borrowed;
    std::string text;
  };
  std::vector<Case> cases = {
      {doc.member("s"), true, "parsed"},
      {json::Value("built"), false, "built"},
      {doc.member("n"), false, "5"},
      {doc.member("m"), false, "-1.234567e+06"},
      {doc.member("f"), false, "0.5"},
      {doc.member("l"), false, "[1 x]"},
      // Literals are borrowed from the program.
      {doc.member("b"), true, "true"},
      {doc.member("z"), true, "<nil>"},
      {doc.member("missing"), true, "<nil>"},
      {json::Value(false), true, "false"},
  };
  for (const Case& c : cases) {
    Cell cell = VCell(c.value);
    EXPECT_EQ(std::holds_alternative<BorrowedText>(cell.holder()), c.borrowed) << c.text;
    EXPECT_EQ(CellText(cell), c.text);
    // A "%v" text is a text: never right-aligned as a number.
    EXPECT_FALSE(cell.IsNumber()) << c.text;
  }
  // Equal addresses show that the cell points into the document; an equal text alone could also be
  // a copy.
  EXPECT_EQ(std::get<BorrowedText>(VCell(doc.member("s")).holder()).text.data(),
            doc.member("s").text().data());
  // A table's cell is set again in place, row after row: whatever it held before, it then
  // holds the new value alone.
  for (const Case& before : cases) {
    for (const Case& c : cases) {
      Cell cell;
      SetVCell(cell, before.value);
      SetVCell(cell, c.value);
      EXPECT_EQ(std::holds_alternative<BorrowedText>(cell.holder()), c.borrowed) << c.text;
      EXPECT_EQ(CellText(cell), c.text) << "after " << before.text;
    }
  }
}

TEST(CellTextTest, TimeCells) {
  // Keeps the machine's own zone out of the result: with UTC as the local zone, the +0200 and
  // -0530 times find no abbreviation and repeat the offset.
  LocalZone zone("UTC0");
  struct Case {
    Time time;
    std::string text;
  };
  // The fraction drops trailing zeros: 120 nanoseconds are .000000120 and print as .00000012. The
  // last offset is -19800 seconds, hence -0530.
  std::vector<Case> cases = {
      {Time(), "0001-01-01 00:00:00 +0000 UTC"},
      {Time::FromCivil(2025, 1, 31, 14, 5, 9, 0, 0), "2025-01-31 14:05:09 +0000 UTC"},
      {Time::FromCivil(2025, 1, 31, 14, 5, 9, 500000000, 7200),
       "2025-01-31 14:05:09.5 +0200 +0200"},
      {Time::FromCivil(2025, 1, 31, 14, 5, 9, 120, -(5 * 3600 + 30 * 60)),
       "2025-01-31 14:05:09.00000012 -0530 -0530"},
  };
  for (const Case& c : cases) EXPECT_EQ(CellText(Cell(c.time)), c.text);
}

TEST(CellTextTest, TimeCellsNameTheLocalZoneWhenItsOffsetMatches) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows names the local zone by the system's setting, which TZ does not change";
#endif
  // In a TZ text the sign counts westward, so EET-2 is two hours east of UTC, matching the 7200
  // seconds of the first check.
  LocalZone zone("EET-2");
  EXPECT_EQ(TimeText(Time::FromCivil(2025, 1, 31, 14, 5, 9, 500000000, 7200)),
            "2025-01-31 14:05:09.5 +0200 EET");
  EXPECT_EQ(TimeText(Time::FromCivil(2025, 1, 31, 14, 5, 9, 0, 3600)),
            "2025-01-31 14:05:09 +0100 +0100");
  // A zero offset is always UTC.
  EXPECT_EQ(TimeText(Time::FromCivil(2025, 1, 31, 14, 5, 9, 0, 0)),
            "2025-01-31 14:05:09 +0000 UTC");
}

}  // namespace
}  // namespace orvex::platform::format
