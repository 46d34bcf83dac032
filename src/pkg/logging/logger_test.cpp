/*
 * Runs the console logger against sinks held in memory and compares the lines that come out. A
 * typical test makes a Captured, hands its Options to NewWithOptions with a verbosity, logs a few
 * entries and reads back the collected text or failure reports. The last test needs no logger: it
 * checks the colour decision of platform::term.
 */
#include "pkg/logging/logger.h"

#include <gtest/gtest.h>

namespace orvex::pkg::logging {
namespace {

// The sinks made by Options() capture this object's address, so a Captured must stay in place and
// outlive the loggers built from it.
struct Captured {
  std::string lines;
  std::string failures;
  bool failWrites = false;

  Logger::Options Options() {
    Logger::Options o;
    o.emphasis = false;
    o.sink = [this](std::string_view line) {
      if (failWrites) return false;
      lines += line;
      return true;
    };
    o.failure = [this](std::string_view report) { failures += report; };
    return o;
  }
};

TEST(LoggerTest, ThresholdFollowsTheLimitedVerbosity) {
  const std::pair<int64_t, Level> cases[] = {
      {-100, Level::Panic},      {-4, Level::Panic},        {-3, Level::Fatal},
      {-2, Level::Error},        {-1, Level::Warn},         {0, Level::Info},
      {1, Level::Debug},         {2, Level::Trace},         {3, Level::Trace},
      {INT64_MAX, Level::Trace}, {INT64_MIN, Level::Panic},
  };
  // Counts outside -4..2 act like the nearest end: -100 gives Panic as -4 does, and 3 gives Trace
  // as 2 does.
  for (const auto& [verbosity, want] : cases) {
    Captured c;
    EXPECT_EQ(NewWithOptions(verbosity, false, c.Options())->Threshold(), want) << verbosity;
  }
}

TEST(LoggerTest, AnnouncesTheLevelFromVerbosityOneOn) {
  const std::pair<int64_t, std::string> cases[] = {
      {0, ""},
      {-1, ""},
      {1, "DEBUG src/pkg/logging/logger.cpp:"},
      {2, "DEBUG src/pkg/logging/logger.cpp:"},
  };
  // The announcement is itself a debug entry, so the thresholds Info (0) and Warn (-1) drop it.
  for (const auto& [verbosity, prefix] : cases) {
    Captured c;
    NewWithOptions(verbosity, false, c.Options());
    if (prefix.empty()) {
      EXPECT_EQ(c.lines, "") << verbosity;
      continue;
    }
    EXPECT_EQ(c.lines.rfind(prefix, 0), 0u) << c.lines;
    std::string level = verbosity == 1 ? "debug" : "trace";
    EXPECT_NE(c.lines.find(" > Log level set: " + level + "\n"), std::string::npos) << c.lines;
  }
}

TEST(LoggerTest, WritesEntriesAtOrAboveTheThreshold) {
  Captured c;
  auto log = NewWithOptions(0, false, c.Options());
  log->Debug("hidden");
  log->Info("shown");
  log->Error("Failed to read file", orvex::Error("open a b: no such file"));
  EXPECT_EQ(c.lines, "INFO shown\nERROR Failed to read file [error=\"open a b: no such file\"]\n");

  Captured quiet;
  auto q = NewWithOptions(-1, false, quiet.Options());
  q->Info("Name:       orvex");
  EXPECT_EQ(quiet.lines, "");
}

TEST(LoggerTest, SecretsAreMaskedInTheMessageAndEachField) {
  Captured c;
  auto log = NewWithOptions(0, false, c.Options());
  log->SetRedactor([](std::string_view text, std::string& masked) {
    if (text.find("tok") == std::string_view::npos) return false;
    masked.assign(text);
    // Each turn removes one "tok" and the asterisks cannot form another, so the loop ends; "tok
    // tok" takes two turns.
    for (size_t at; (at = masked.find("tok")) != std::string::npos;) masked.replace(at, 3, "***");
    return true;
  });
  // Short masked texts, each held in its own string: none may point into another's place.
  log->Log(Level::Info, "m tok", {{"a", "tok", false}, {"b", "x", false}, {"c", "tok tok", false}},
           nullptr, 0);
  log->Error("failed", orvex::Error("bad tok"));
  EXPECT_EQ(c.lines,
            "INFO m *** (a=***) (b=x) (c=\"*** ***\")\n"
            "ERROR failed [error=\"bad ***\"]\n");
}

TEST(LoggerTest, ALongLineIsWrittenInPiecesThatMakeUpTheLine) {
  std::string big(kLongLine + 100, 'a');
  // 997 leaves 2 when divided by 5, so the index runs 0, 2, 4, 1, 3 and all five special bytes
  // take turns: quote, 0xff, backslash, line feed, space.
  for (size_t i = 0; i < big.size(); i += 997) big[i] = "\"\n\xff \\"[i % 5];
  const orvex::Error error("API error: " + big);
  Entry entry;
  entry.level = Level::Error;
  entry.message = "failed";
  entry.fields = {{"error", error.message(), false}};
  Captured c;
  size_t writes = 0;
  Logger::Options options = c.Options();
  options.sink = [&](std::string_view piece) {
    ++writes;
    c.lines += piece;
    return true;
  };
  Logger log(options);
  log.Error("failed", error);
  // Compared inside EXPECT_TRUE because a failing EXPECT_EQ would print both texts, each over a
  // megabyte.
  EXPECT_TRUE(c.lines == RenderLine(entry, {false, false}));
  // Equality would also hold for a line written whole; the count shows that it was split.
  EXPECT_GT(writes, 1u);
}

TEST(LoggerTest, CallerIsWhereTheEntryWasWritten) {
  Captured c;
  auto log = NewWithOptions(1, false, c.Options());
  // Verbosity 1 turns caller locations on but also writes the level announcement, which is
  // discarded here.
  c.lines.clear();
  // The __LINE__ statement must stay directly below this call, since it subtracts exactly 1; even
  // a comment between the two would break the test.
  log->Info("here");
  const int line = __LINE__ - 1;
  EXPECT_EQ(c.lines, "INFO src/pkg/logging/logger_test.cpp:" + std::to_string(line) + " > here\n");
}

TEST(LoggerTest, FailedWriteIsReportedAndTheRunGoesOn) {
  Captured c;
  auto log = NewWithOptions(0, false, c.Options());
  c.failWrites = true;
  log->Info("lost");
  EXPECT_EQ(c.failures, "orvex: could not write a log line to standard output: write failed\n");
  c.failWrites = false;
  log->Info("kept");
  EXPECT_EQ(c.lines, "INFO kept\n");
}

TEST(ColorChoiceTest, DecidedFromTerminalNoColorAndTerm) {
  struct Case {
    bool terminal;
    std::string noColor, term;
    bool color, emphasis;
  };
  const Case cases[] = {
      {true, "", "xterm", true, true},   {true, "", "", true, true},
      {false, "", "xterm", false, true}, {true, "1", "xterm", false, false},
      {false, "1", "", false, false},    {true, "", "dumb", false, true},
  };
  // Colour needs a terminal, an empty noColor and a term other than "dumb"; an empty term will do.
  // Emphasis follows noColor alone, so it stays on without a terminal.
  for (const auto& c : cases) {
    auto got = platform::term::DecideColor(c.terminal, c.noColor, c.term);
    EXPECT_EQ(got.color, c.color);
    EXPECT_EQ(got.emphasis, c.emphasis);
  }
}

}  // namespace
}  // namespace orvex::pkg::logging
