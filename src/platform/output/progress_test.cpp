/*
 * Checks the progress text, and when the line is drawn and erased, without a real terminal or real
 * waiting. Screen collects the drawn bytes and holds a clock that moves only when a test adds to
 * it. Its two functions capture the Screen itself, so it must outlive the ProgressLine, whose
 * destructor may still draw. The signal test writes to standard error instead, where EXPECT_EXIT
 * can match it.
 */
#include "platform/output/progress.h"

#include <gtest/gtest.h>

#include <csignal>

namespace orvex::platform::output {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;

TEST(ProgressTextTest, DoneTotalRateAndTimeLeft) {
  EXPECT_EQ(ProgressText(0, 3000, seconds(5)), "0 of 3000 lines");
  EXPECT_EQ(ProgressText(3, 10, seconds(0)), "3 of 10 lines");
  // 412 / 50 = 8.24 lines/s; the other 2588 lines take about 314 s, which is 5m14s.
  EXPECT_EQ(ProgressText(412, 3000, seconds(50)), "412 of 3000 lines, 8.2 lines/s, 5m14s left");
  EXPECT_EQ(ProgressText(1, 7201, seconds(1)), "1 of 7201 lines, 1.0 lines/s, 2h00m left");
  EXPECT_EQ(ProgressText(10, 10, seconds(4)), "10 of 10 lines, 2.5 lines/s");
}

struct Screen {
  std::string bytes;
  steady_clock::time_point now{};
  ProgressLine::Draw draw() {
    return [this](std::string_view b) { bytes += b; };
  }
  ProgressLine::Clock clock() {
    return [this] { return now; };
  }
};

TEST(ProgressLineTest, DrawsInPlaceAndLeavesNoTrace) {
  Screen s;
  {
    ProgressLine line(4, true, s.draw(), s.clock(), true);
    s.now += milliseconds(50);
    line.Step();  // too soon: a short list shows nothing
    EXPECT_EQ(s.bytes, "");
    s.now += milliseconds(200);
    line.Step();
    // 250 ms since the start: 2 / 0.25 = 8.0 lines/s, and the 0.25 s left rounds to 0s.
    EXPECT_EQ(s.bytes, "\r\x1b[K2 of 4 lines, 8.0 lines/s, 0s left");
    s.bytes.clear();
    // Output on either stream takes the line away first; the next step brings it back at once.
    line.BeforeWrite(1);
    EXPECT_EQ(s.bytes, "\r\x1b[K");
    line.BeforeWrite(2);
    // Already erased, so the second call adds nothing.
    EXPECT_EQ(s.bytes, "\r\x1b[K");
    s.now += milliseconds(10);
    line.Step();
    // Drawn only 10 ms later because the line had been taken away; 3 / 0.26 gives 11.5.
    EXPECT_EQ(s.bytes, "\r\x1b[K\r\x1b[K3 of 4 lines, 11.5 lines/s, 0s left");
    s.bytes.clear();
  }
  EXPECT_EQ(s.bytes, "\r\x1b[K");  // erased at the end
}

#ifndef _WIN32
TEST(ProgressLineDeathTest, AnInterruptErasesTheLineBeforeTheProcessEnds) {
  for (int signal : {SIGINT, SIGTERM}) {
    // 1 / 0.25 = 4.0 lines/s; the other 3 take 0.75 s, rounded to 1s.
    EXPECT_EXIT(
        {
          Screen s;
          ProgressLine line(
              4, true, [](std::string_view bytes) { WriteAllRaw(2, bytes); }, s.clock(), false);
          s.now += milliseconds(250);
          line.Step();
          std::raise(signal);
        },
        testing::KilledBySignal(signal),
        "^\r\x1b\\[K1 of 4 lines, 4.0 lines/s, 1s left\r\x1b\\[K$");
  }
}
#endif

TEST(ProgressLineTest, StandardOutputElsewhereKeepsTheLine) {
  Screen s;
  ProgressLine line(2, true, s.draw(), s.clock(), false);
  s.now += seconds(1);
  line.Step();
  s.bytes.clear();
  line.BeforeWrite(1);  // a file or a pipe: nothing on the screen moves
  EXPECT_EQ(s.bytes, "");
}

TEST(ProgressLineTest, NotShownDrawsNothing) {
  Screen s;
  {
    ProgressLine line(2, false, s.draw(), s.clock(), true);
    s.now += seconds(1);
    line.Step();
    line.BeforeWrite(2);
  }
  EXPECT_EQ(s.bytes, "");
}

}  // namespace
}  // namespace orvex::platform::output
