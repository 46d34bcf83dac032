#pragma once

#include <string>
#include <string_view>

namespace orvex::platform::output {

// Writes all of `text` to the file descriptor, retrying after interruptions and short writes.
// Returns false with errno set when the stream takes no more.
bool WriteAll(int fd, std::string_view text);

// Where printed answers go. A write hands over a finished piece of output in one call; write
// failures are ignored, so printing never reports an error.
class Writer {
 public:
  virtual ~Writer() = default;
  virtual void Write(std::string_view text) = 0;
};

// Writes straight to a file descriptor, the whole text at once, so that answers and log lines
// written to the same stream keep their order.
class FdWriter : public Writer {
 public:
  explicit FdWriter(int fd) : fd_(fd) {}
  // A closed or full stream loses the text; the run goes on.
  void Write(std::string_view text) override { WriteAll(fd_, text); }

 private:
  int fd_;
};

// Collects everything written; for tests.
class StringWriter : public Writer {
 public:
  void Write(std::string_view text) override { text_.append(text); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The program's standard output and standard error.
Writer& Stdout();
Writer& Stderr();

}  // namespace orvex::platform::output
