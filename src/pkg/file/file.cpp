/*
 * Reads a list file in chunks and turns it into trimmed entries, one per line. ReadLineFromFile
 * cleans the path, opens it and hands each chunk to a LineSplitter, which holds back an unfinished
 * line until a later chunk ends it. The splitter appends straight to the result's lines, so
 * entries read before a failure are still returned. Finish has to follow the last chunk, or a last
 * line without a line feed would be lost.
 */
#include "pkg/file/file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pkg/file/path.h"
#include "platform/format/quote.h"
#include "platform/fs/open.h"
#include "platform/text/unicode.h"

namespace orvex::pkg::file {
namespace {

constexpr size_t kReadChunk = 64 * 1024;

Error SystemError(std::string_view op, const std::string& path, int err) {
  return Error(std::string(op) + " " + path + ": " + std::strerror(err));
}

// Splits the bytes of an open file into trimmed entries.
class LineSplitter {
 public:
  LineSplitter(const std::string& path, std::vector<std::string>& lines)
      : path_(path), lines_(lines) {}

  // Takes the next chunk of the file; returns a failure when a line grows over the limit.
  Status Feed(std::string_view chunk) {
    while (!chunk.empty()) {
      const void* nl = std::memchr(chunk.data(), '\n', chunk.size());
      size_t len = nl == nullptr ? chunk.size() : static_cast<const char*>(nl) - chunk.data();
      // Checked before any byte is kept, so partial_ stays within kMaxLineBytes: with 65000 bytes
      // held, 535 more pass and 536 fail.
      if (partial_.size() + len > kMaxLineBytes) return TooLong();
      if (nl == nullptr) {
        partial_.append(chunk);
        return std::nullopt;
      }
      if (partial_.empty()) {
        Emit(chunk.substr(0, len));
      } else {
        partial_.append(chunk.substr(0, len));
        Emit(partial_);
        partial_.clear();
      }
      chunk.remove_prefix(len + 1);
    }
    return std::nullopt;
  }

  // The end of the file: a last line without a line end is an entry of its own.
  void Finish() {
    if (!partial_.empty()) Emit(partial_);
    partial_.clear();
  }

 private:
  void Emit(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.emplace_back(platform::text::TrimSpace(line));
  }

  // Each finished line has given one entry, blank ones included, so with two entries stored the
  // failing line is number 3.
  Error TooLong() const {
    return Error("read " + path_ + ": line " + std::to_string(lines_.size() + 1) +
                 " is longer than " + std::to_string(kMaxLineBytes) + " bytes");
  }

  // Both references must outlive the splitter; it owns only partial_.
  const std::string& path_;
  std::vector<std::string>& lines_;
  std::string partial_;
};

}  // namespace

LinesResult ReadLineFromFile(const config::Context& ctx, std::string_view path) {
  const auto& log = ctx.log;
  const std::string cleaned = CleanPath(path);
  LinesResult result;

  const int fd = platform::fs::OpenToRead(cleaned);
  if (fd < 0) {
    result.error = SystemError("open", cleaned, errno);
    return result;
  }

  LineSplitter splitter(cleaned, result.lines);
  std::string buffer(kReadChunk, '\0');
  for (;;) {
    auto n = ::read(fd, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (n < 0) {
      // A signal cut the read short before it took any bytes, so it is simply tried again.
      if (errno == EINTR) continue;
      result.error = SystemError("read", cleaned, errno);
      break;
    }
    if (n == 0) {
      splitter.Finish();
      break;
    }
    try {
      result.error = splitter.Feed(std::string_view(buffer.data(), static_cast<size_t>(n)));
    } catch (...) {  // bad_alloc, or length_error beyond what a vector can hold
      result.error = Error("read " + cleaned + ": the file is too large to hold in memory");
    }
    if (result.error) break;
  }

  // Failures inside the loop leave it by break, and what Feed throws is caught there, so they all
  // still reach this close.
  if (::close(fd) != 0) {
    log->Error("failed to close file " + platform::format::Quote(cleaned),
               SystemError("close", cleaned, errno));
  }
  return result;
}

}  // namespace orvex::pkg::file
