#include "platform/output/progress.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/term/term.h"

namespace orvex::platform::output {
namespace {

using std::chrono::steady_clock;

// Redraws at most this often; the first draw waits as long, so a short list shows nothing.
constexpr auto kRedraw = std::chrono::milliseconds(200);
constexpr char kEraseLine[] = "\r\x1b[K";

// Whether a progress line stands on the terminal, for the signal handler below.
volatile std::sig_atomic_t lineOnScreen = 0;

// Ctrl-C or a termination request while a progress line stands: the line is erased before the
// process ends as the signal asks (a write of a few bytes is safe in a handler).
extern "C" void EraseLineAndStop(int signal) {
  if (lineOnScreen != 0) {
    const int saved = errno;
    output::WriteAllRaw(2, kEraseLine);
    errno = saved;
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

std::string Duration(double seconds) {
  long long s = static_cast<long long>(seconds + 0.5);
  char buf[48];
  if (s >= 3600) {
    std::snprintf(buf, sizeof buf, "%lldh%02lldm", s / 3600, s % 3600 / 60);
  } else if (s >= 60) {
    std::snprintf(buf, sizeof buf, "%lldm%02llds", s / 60, s % 60);
  } else {
    std::snprintf(buf, sizeof buf, "%llds", s);
  }
  return buf;
}

}  // namespace

std::string ProgressText(size_t done, size_t total, steady_clock::duration elapsed) {
  std::string text = std::to_string(done) + " of " + std::to_string(total) + " lines";
  double seconds = std::chrono::duration<double>(elapsed).count();
  if (done == 0 || seconds <= 0) return text;
  double rate = static_cast<double>(done) / seconds;
  char buf[64];
  std::snprintf(buf, sizeof buf, ", %.1f lines/s", rate);
  text += buf;
  if (done < total) text += ", " + Duration(static_cast<double>(total - done) / rate) + " left";
  return text;
}

ProgressLine::ProgressLine(size_t total, bool shown)
    : ProgressLine(
          total, shown, [](std::string_view bytes) { output::WriteAllRaw(2, bytes); },
          [] { return steady_clock::now(); }, shown && term::IsTerminal(1)) {}

ProgressLine::ProgressLine(size_t total, bool shown, Draw draw, Clock clock, bool stdoutOnTerminal)
    : total_(total),
      shown_(shown),
      stdoutOnTerminal_(stdoutOnTerminal),
      draw_(std::move(draw)),
      clock_(std::move(clock)) {
  if (!shown_) return;
  start_ = lastDraw_ = clock_();
  output::SetTransientLine(this);
  std::signal(SIGINT, EraseLineAndStop);
  std::signal(SIGTERM, EraseLineAndStop);
}

ProgressLine::~ProgressLine() {
  if (!shown_) return;
  output::SetTransientLine(nullptr);
  BeforeWrite(2);
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

void ProgressLine::Step() {
  if (!shown_) return;
  ++done_;
  auto now = clock_();
  // Output that took the line away leaves it to come back at once, under that output.
  bool takenAway = drawn_ && !onScreen_;
  if (!takenAway && now - lastDraw_ < kRedraw) return;
  lastDraw_ = now;
  // One write: the line replaces the one before in place.
  draw_(kEraseLine + ProgressText(done_, total_, now - start_));
  onScreen_ = true;
  lineOnScreen = 1;
  drawn_ = true;
}

void ProgressLine::BeforeWrite(int fd) {
  if (!onScreen_ || (fd == 1 && !stdoutOnTerminal_)) return;
  lineOnScreen = 0;
  draw_(kEraseLine);
  onScreen_ = false;
}

bool ShowsProgress(long long verbosity) {
  // The line is drawn with escape sequences; a console that cannot take them is given none.
  return verbosity <= 2 && term::IsTerminal(2) && term::EnableEscapeSequences(2);
}

}  // namespace orvex::platform::output
