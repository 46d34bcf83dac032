#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/output/writer.h"

namespace orvex::platform::output {

// The text of a progress line: "412 of 3000 lines, 8.3 lines/s, 5m12s left". Before the rate
// can be told (nothing done yet, or no time passed) it is "0 of 3000 lines".
std::string ProgressText(size_t done, size_t total, std::chrono::steady_clock::duration elapsed);

// One line on a terminal telling how far a long list has got, redrawn in place at most a few
// times a second. It is erased before anything else is written to standard output or standard
// error (and drawn again at the next step), and when the object goes; Ctrl-C (SIGINT) and
// SIGTERM erase it before the process ends. Only one exists at a time.
class ProgressLine : public output::TransientLine {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // Where the line is drawn: raw bytes to the terminal, never through the erasing writers.
  using Draw = std::function<void(std::string_view bytes)>;

  // A line for `total` lines of work, shown on standard error; with `shown` false it does
  // nothing at all.
  ProgressLine(size_t total, bool shown);
  // For tests: the drawing, the clock, and whether standard output shares the terminal.
  ProgressLine(size_t total, bool shown, Draw draw, Clock clock, bool stdoutOnTerminal);
  ~ProgressLine() override;
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // One more line done.
  void Step();
  void BeforeWrite(int fd) override;

 private:
  size_t total_;
  size_t done_ = 0;
  bool shown_;
  bool stdoutOnTerminal_;
  bool onScreen_ = false;
  bool drawn_ = false;  // drawn at least once
  Draw draw_;
  Clock clock_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_;
};

// Whether a run shows progress lines: standard error is a terminal that takes escape sequences
// (a Windows console is switched to them here), and the HTTP trace (-vvv, a verbosity above 2)
// does not own it.
bool ShowsProgress(long long verbosity);

}  // namespace orvex::platform::output
