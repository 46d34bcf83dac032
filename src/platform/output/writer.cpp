/*
 * Writes text to a descriptor until all of it is out or a write fails. WriteAll lets the
 * registered transient line erase itself, escapes control characters bound for a terminal, and
 * hands the bytes to WriteAllRaw. The raw call does neither, so a transient line can draw through
 * it without setting off its own BeforeWrite. The registered pointer is not owned: it must be
 * cleared before its object goes.
 */
#include "platform/output/writer.h"

#include <cerrno>

#include "platform/term/safe_text.h"
#include "platform/term/term.h"

#ifdef _WIN32
#include <io.h>
#define ORVEX_WRITE _write
#else
#include <unistd.h>
#define ORVEX_WRITE ::write
#endif

namespace orvex::platform::output {

namespace {

TransientLine*& Transient() {
  static TransientLine* line = nullptr;
  return line;
}

}  // namespace

void SetTransientLine(TransientLine* line) {
  Transient() = line;
}

bool WriteAll(int fd, std::string_view text) {
  if ((fd == 1 || fd == 2) && Transient() != nullptr && !text.empty()) Transient()->BeforeWrite(fd);
  // A terminal is shown control characters from outside, not given them.
  if (term::OnTerminal(fd) && term::NeedsEscaping(text)) {
    return term::ShowInPieces(text,
                              [fd](std::string_view piece) { return WriteAllRaw(fd, piece); });
  }
  return WriteAllRaw(fd, text);
}

bool WriteAllRaw(int fd, std::string_view text) {
  // A console is given text, whatever its code page; anything else the bytes.
  if (std::optional<bool> written = term::WriteToConsole(fd, text)) return *written;
  while (!text.empty()) {
    auto n = ORVEX_WRITE(fd, text.data(), static_cast<unsigned>(text.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      // A write of zero bytes sets no errno, so EIO gives the caller a cause and the loop cannot
      // spin.
      errno = EIO;
      return false;
    }
    // After a short write, say 4 of 10 bytes, the loop goes on with the last 6.
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool FdWriter::ShowsEscaped() const {
  return term::OnTerminal(fd_);
}

Writer& Stdout() {
  static FdWriter out(1);
  return out;
}

Writer& Stderr() {
  static FdWriter err(2);
  return err;
}

}  // namespace orvex::platform::output
