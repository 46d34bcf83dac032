#pragma once

#include <string>
#include <string_view>

#include "platform/output/writer.h"

namespace orvex::platform::output {

// Where a query's answers go: the data users redirect into files and scripts read. The first
// write that fails ends the run at once, so that no script goes on with an answer cut short: it
// reports "Error: write <name>: <cause>" on standard error and exits with status 1. A reader that
// closed its pipe early (ReaderClosed) is no failure: the run ends quietly with status 0.
class AnswerWriter : public Writer {
 public:
  AnswerWriter(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  void Write(std::string_view text) override;
  bool ShowsEscaped() const override;

 private:
  int fd_;
  std::string name_;
};

// Standard output as an AnswerWriter.
Writer& Answers();

}  // namespace orvex::platform::output
