/*
 * Checks the text of log lines byte for byte, along with the helpers for caller paths and times.
 * The two table tests render each entry with RenderLine and again with WriteLine at several piece
 * sizes, and both must give the same line. This guards the streamed form against drifting from the
 * one built whole. The path and time helpers are called directly.
 */
#include "pkg/logging/render.h"

#include <gtest/gtest.h>

namespace orvex::pkg::logging {
namespace {

using platform::term::ColorChoice;

struct LineCase {
  std::string name;
  // The message and field values in an entry are views; the table fills them from string literals,
  // which outlive it.
  Entry entry;
  ColorChoice colors;
  std::string want;
};

TEST(RenderLineTest, LaysOutPartsAndFields) {
  // The first flag colours level labels and field names, the second governs the time and the
  // caller with its " >".
  const ColorChoice plain{false, false};
  const ColorChoice emphasisOnly{false, true};
  const ColorChoice full{true, true};
  // The strings pin down the spacing too: with an empty message a single space separates ERROR
  // from its bracket. A message is never quoted or escaped, even when it holds a line feed, unlike
  // a field value.
  const LineCase cases[] = {
      {"info", {Level::Info, "", "", "Name:       orvex", {}}, plain, "INFO Name:       orvex\n"},
      {"every level label", {Level::Warn, "", "", "w", {}}, plain, "WARN w\n"},
      {"caller",
       {Level::Debug, "", "src/a.cpp:12", "Log level set: debug", {}},
       plain,
       "DEBUG src/a.cpp:12 > Log level set: debug\n"},
      {"caller emphasis without colour",
       {Level::Debug, "", "src/a.cpp:12", "m", {}},
       emphasisOnly,
       "DEBUG \x1b[1msrc/a.cpp:12\x1b[0m\x1b[36m >\x1b[0m m\n"},
      {"full colour",
       {Level::Error, "", "", "failed", {{"error", "boom", false}}},
       full,
       "\x1b[91mERROR\x1b[0m failed [\x1b[94merror\x1b[0m=boom]\n"},
      {"time first",
       {Level::Info, "2026-01-15T17:33:03Z", "", "m", {}},
       emphasisOnly,
       "\x1b[90m2026-01-15T17:33:03Z\x1b[0m INFO m\n"},
      {"quoted error",
       {Level::Error, "", "", "Failed to read file", {{"error", "open x: no such file", false}}},
       plain,
       "ERROR Failed to read file [error=\"open x: no such file\"]\n"},
      {"empty message is left out",
       {Level::Error, "", "", "", {{"error", "e", false}}},
       plain,
       "ERROR [error=e]\n"},
      {"fields sorted, error first",
       {Level::Info,
        "",
        "",
        "m",
        {{"zeta", "1", true}, {"alpha", "a b", false}, {"error", "x", false}}},
       plain,
       "INFO m [error=x] (alpha=\"a b\") (zeta=1)\n"},
      {"message unchanged",
       {Level::Info, "", "", "two\nlines \"q\"", {}},
       plain,
       "INFO two\nlines \"q\"\n"},
      {"debug colour", {Level::Debug, "", "", "m", {}}, full, "\x1b[95mDEBUG\x1b[0m m\n"},
      {"trace colour", {Level::Trace, "", "", "m", {}}, full, "\x1b[96mTRACE\x1b[0m m\n"},
      {"info colour", {Level::Info, "", "", "m", {}}, full, "\x1b[32mINFO\x1b[0m m\n"},
      {"warn colour", {Level::Warn, "", "", "m", {}}, full, "\x1b[93mWARN\x1b[0m m\n"},
      {"panic", {Level::Panic, "", "", "m", {}}, plain, "PANIC m\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RenderLine(c.entry, c.colors), c.want) << c.name;
    // Size 1 splits at each byte, 3 cuts through words and 64 takes a short line whole. "WARN w"
    // and its line feed arrive in threes as "WAR", "N w" and the line feed.
    for (size_t piece : {1, 3, 64}) {
      std::string joined;
      EXPECT_TRUE(WriteLine(
          c.entry, c.colors,
          [&](std::string_view p) {
            // The limit covers quoted values as well, which reach the callback without passing
            // through the buffer.
            EXPECT_LE(p.size(), piece);
            joined += p;
            return true;
          },
          piece));
      EXPECT_EQ(joined, c.want) << c.name << " in pieces of " << piece;
    }
  }
}

TEST(RenderLineTest, QuotesFieldValuesThatNeedIt) {
  // Each pair is the value and how it shows. An empty value stays bare, giving (k=). The two bytes
  // of a valid UTF-8 letter cause quoting but are kept as they are, while a lone 0xff is spelled
  // out as an escape.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"a b", "\"a b\""},
      {"tab\there", "\"tab\\there\""},
      {"say \"x\"", "\"say \\\"x\\\"\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"line\nbreak", "\"line\\nbreak\""},
      {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
      {"\xff", "\"\\xff\""},
      {"API error: {\"detail\":\"x\"}", "\"API error: {\\\"detail\\\":\\\"x\\\"}\""},
      {"no-space:punctuation/ok", "no-space:punctuation/ok"},
  };
  for (const auto& [in, want] : cases) {
    // The field's value is a view of `in`, which lives in the table for the whole loop.
    const Entry entry{Level::Info, "", "", "m", {{"k", in, false}}};
    const std::string line = "INFO m (k=" + want + ")\n";
    EXPECT_EQ(RenderLine(entry, {false, false}), line) << in;
    for (size_t piece : {1, 3}) {
      std::string joined;
      EXPECT_TRUE(WriteLine(
          entry, {false, false},
          [&](std::string_view p) {
            // Piece sizes are not checked here, where values hold escapes; the layout test checks
            // them on values without any.
            joined += p;
            return true;
          },
          piece));
      EXPECT_EQ(joined, line) << in << " in pieces of " << piece;
    }
  }
}

TEST(RenderLineTest, CallerPathRelativeToWorkingDirectory) {
  EXPECT_EQ(CallerPath("src/cmd/version.cpp", "/home/u/orvex"), "src/cmd/version.cpp");
  EXPECT_EQ(CallerPath("/home/u/orvex/src/a.cpp", "/home/u/orvex"), "src/a.cpp");
  // A working directory that already ends in a slash must not get a second one, or the prefix
  // would not match.
  EXPECT_EQ(CallerPath("/home/u/orvex/src/a.cpp", "/home/u/orvex/"), "src/a.cpp");
  // The directory name merely begins the same way, so the path stays absolute.
  EXPECT_EQ(CallerPath("/home/u/orvexx/a.cpp", "/home/u/orvex"), "/home/u/orvexx/a.cpp");
  EXPECT_EQ(CallerPath("/elsewhere/a.cpp", "/home/u"), "/elsewhere/a.cpp");
}

TEST(RenderLineTest, TimeHasOffsetOrZ) {
  // The text depends on the machine's zone, and west of Greenwich even the date is in 1969, so the
  // test looks at the shape alone.
  std::string t = FormatTime(0);
  // "1970-01-01T00:00:00Z" has 20 characters. The check must stop the test, because FormatTime may
  // return an empty text and the indexes below would run past its end.
  ASSERT_GE(t.size(), 20u);
  EXPECT_EQ(t[4], '-');
  EXPECT_EQ(t[10], 'T');
  // In an offset such as "+01:00" the colon is third from the end.
  EXPECT_TRUE(t.back() == 'Z' || t[t.size() - 3] == ':') << t;
}

}  // namespace
}  // namespace orvex::pkg::logging
