#pragma once

#include <string>
#include <string_view>

namespace orvex::platform::output {

// Writes all of `text` to the file descriptor, retrying after interruptions and short writes.
// Returns false with errno set when the stream takes no more. Before anything goes to standard
// output or standard error, a line drawn on the terminal (SetTransientLine) is erased.
bool WriteAll(int fd, std::string_view text);

// WriteAll without erasing anything first: for drawing the transient line itself.
bool WriteAllRaw(int fd, std::string_view text);

// A line drawn on the terminal that must go before other output appears there: a progress line.
class TransientLine {
 public:
  virtual ~TransientLine() = default;
  // Called before `fd` (1 or 2) is written to: takes the line off the screen when that output
  // would appear on it.
  virtual void BeforeWrite(int fd) = 0;
};

// The line that writes to standard output and standard error erase first; nullptr for none.
// Standard streams are the process's own, so this is the process's one setting.
void SetTransientLine(TransientLine* line);

// Where printed answers go. A write hands over a finished piece of output in one call; write
// failures are ignored, so printing never reports an error.
class Writer {
 public:
  virtual ~Writer() = default;
  virtual void Write(std::string_view text) = 0;
  // Whether what is written here is shown on a terminal, its control characters escaped
  // (term::SafeText): a table is measured on what is shown.
  virtual bool ShowsEscaped() const { return false; }
};

// Writes straight to a file descriptor, the whole text at once, so that answers and log lines
// written to the same stream keep their order.
class FdWriter : public Writer {
 public:
  explicit FdWriter(int fd) : fd_(fd) {}
  // A closed or full stream loses the text; the run goes on.
  void Write(std::string_view text) override { WriteAll(fd_, text); }
  bool ShowsEscaped() const override;

 private:
  int fd_;
};

// Collects everything written, as a terminal would be given it when `terminal` is set; for
// tests.
class StringWriter : public Writer {
 public:
  explicit StringWriter(bool terminal = false) : terminal_(terminal) {}
  void Write(std::string_view text) override { text_.append(text); }
  bool ShowsEscaped() const override { return terminal_; }
  const std::string& text() const { return text_; }

 private:
  bool terminal_;
  std::string text_;
};

// The program's standard output and standard error.
Writer& Stdout();
Writer& Stderr();

}  // namespace orvex::platform::output
