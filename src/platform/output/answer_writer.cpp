/*
 * Sends answer text to a descriptor through WriteAll and ends the process when that fails, so
 * callers of Write have no error to check.
 */
#include "platform/output/answer_writer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/output/closed_reader.h"
#include "platform/term/safe_text.h"

namespace orvex::platform::output {

void AnswerWriter::Write(std::string_view text) {
  if (WriteAll(fd_, text)) return;
  // Kept at once, since later calls may change errno.
  int error = errno;
  if (ReaderClosed(error)) std::exit(0);
  std::string cause = std::strerror(error);
  // Only a leading A to Z is lowered: "No space left" becomes "no space left".
  if (!cause.empty() && cause[0] >= 'A' && cause[0] <= 'Z') {
    cause[0] = static_cast<char>(cause[0] - 'A' + 'a');
  }
  WriteAll(2, "Error: write " + name_ + ": " + cause + "\n");
  std::exit(1);
}

bool AnswerWriter::ShowsEscaped() const {
  return term::OnTerminal(fd_);
}

Writer& Answers() {
  static AnswerWriter out(1, "/dev/stdout");
  return out;
}

}  // namespace orvex::platform::output
