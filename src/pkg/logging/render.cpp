/*
 * Turns a log entry into its console line, either as one string or as a series of pieces. Lay
 * alone decides order, spacing, colours and quoting, and passes the parts to two callbacks.
 * RenderLine walks it twice, first to add up sizes and then to append, while WriteLine walks it
 * once and streams through a small buffer. Because they share Lay, a change to the layout reaches
 * both forms. FormatTime and CallerPath produce texts suited to the entry's time and caller parts.
 */
#include "pkg/logging/render.h"

#include <algorithm>
#include <cstdio>

#include "platform/format/quote.h"
#include "platform/time/time.h"

namespace orvex::pkg::logging {
namespace {

constexpr std::string_view kReset = "\x1b[0m";

// With `on` false the text comes back as a plain copy. Otherwise ("INFO", 32) becomes ESC[32mINFO
// followed by the reset, so the colour does not run into the next part.
std::string Colorize(std::string_view text, int code, bool on) {
  if (!on) return std::string(text);
  std::string out = "\x1b[" + std::to_string(code) + "m";
  out += text;
  out += kReset;
  return out;
}

struct LevelLook {
  const char* label;
  int color;
};

LevelLook LookOf(Level level) {
  switch (level) {
    case Level::Trace:
      return {"TRACE", 96};
    case Level::Debug:
      return {"DEBUG", 95};
    case Level::Info:
      return {"INFO", 32};
    case Level::Warn:
      return {"WARN", 93};
    case Level::Error:
      return {"ERROR", 91};
    case Level::Fatal:
      return {"FATAL", 91};
    case Level::Panic:
      return {"PANIC", 91};
  }
  // Reached only by a value outside the cases above, which then shows as INFO.
  return {"INFO", 32};
}

constexpr int kFieldNameColor = 94;
constexpr int kBold = 1;
constexpr int kCyan = 36;
constexpr int kDarkGrey = 90;

// Whether a text field's value is shown quoted.
bool NeedsQuotes(std::string_view value) {
  for (unsigned char c : value) {
    if (c <= 0x20 || c > 0x7E || c == '"' || c == '\\') return true;
  }
  return false;
}

// Lays the line out: `text` is handed each part that stands as it is, `quoted` each field value
// that is shown quoted.
template <class Text, class Quoted>
void Lay(const Entry& entry, platform::term::ColorChoice colors, Text&& text, Quoted&& quoted) {
  bool first = true;
  auto part = [&](std::string_view s) {
    if (s.empty()) return;
    if (!first) text(" ");
    first = false;
    text(s);
  };
  // Emptiness is tested before colouring: Colorize turns an empty text into bare escape codes,
  // which `part` would no longer skip.
  if (!entry.time.empty()) part(Colorize(entry.time, kDarkGrey, colors.emphasis));
  LevelLook look = LookOf(entry.level);
  part(Colorize(look.label, look.color, colors.color));
  if (!entry.caller.empty()) {
    part(Colorize(entry.caller, kBold, colors.emphasis) + Colorize(" >", kCyan, colors.emphasis));
  }
  part(entry.message);

  std::vector<const Field*> fields;
  for (const Field& f : entry.fields) fields.push_back(&f);
  // Pointers are sorted, so the entry stays as it was. "error" goes first and the rest by name:
  // zeta, alpha, error becomes error, alpha, zeta. Fields of the same name keep their given order.
  std::stable_sort(fields.begin(), fields.end(), [](const Field* a, const Field* b) {
    bool aError = a->name == "error", bError = b->name == "error";
    if (aError != bError) return aError;
    return a->name < b->name;
  });
  for (const Field* f : fields) {
    bool isError = f->name == "error";
    // The bracket brings its own leading space; the level label always stands before it, so no
    // field can open the line.
    text(isError ? " [" : " (");
    text(Colorize(f->name, kFieldNameColor, colors.color));
    text("=");
    if (!f->raw && NeedsQuotes(f->value)) {
      quoted(f->value);
    } else {
      text(f->value);
    }
    text(isError ? "]" : ")");
  }
  text("\n");
}

}  // namespace

std::string RenderLine(const Entry& entry, platform::term::ColorChoice colors) {
  // A field's value may be as long as an answer: the line is measured first, so that it is the
  // value's only other copy and is never moved while it grows.
  size_t size = 0;
  Lay(
      entry, colors, [&size](std::string_view s) { size += s.size(); },
      [&size](std::string_view s) { size += platform::format::QuotedSize(s); });
  std::string line;
  line.reserve(size);
  Lay(
      entry, colors, [&line](std::string_view s) { line += s; },
      [&line](std::string_view s) { platform::format::AppendQuoted(line, s); });
  return line;
}

// Counts neither names, brackets nor escapes, so nothing has to be laid out: message "m" with the
// value "a b" counts 4, though its line is longer.
size_t LineSize(const Entry& entry) {
  size_t size = entry.message.size();
  for (const Field& f : entry.fields) size += f.value.size();
  return size;
}

bool WriteLine(const Entry& entry, platform::term::ColorChoice colors,
               const std::function<bool(std::string_view)>& write, size_t piece) {
  std::string buffer;
  // `piece` must be at least 1; with 0 the loop in `text` would copy nothing and never end.
  buffer.reserve(piece);
  bool ok = true;
  auto flush = [&] {
    if (ok && !buffer.empty()) ok = write(buffer);
    buffer.clear();
  };
  auto text = [&](std::string_view s) {
    // A full buffer is written only when more text arrives. With piece 3, "INFO" sends "INF" and
    // keeps "O" for the parts that follow, so a last flush is needed after Lay.
    while (ok && !s.empty()) {
      if (buffer.size() >= piece) flush();
      const size_t n = std::min(s.size(), piece - buffer.size());
      buffer.append(s.substr(0, n));
      s.remove_prefix(n);
    }
  };
  auto quoted = [&](std::string_view s) {
    // Quoted pieces bypass the buffer, so the text before them must go out first or the value
    // would overtake it.
    flush();
    for (platform::format::QuotedPieces pieces(s, piece); ok && pieces.Next();) {
      ok = write(pieces.piece());
    }
  };
  Lay(entry, colors, text, quoted);
  flush();
  return ok;
}

std::string FormatTime(std::time_t t) {
  namespace ptime = platform::time;
  // The offset is asked for `t` itself, not for the present moment. A failure gives an empty text,
  // which Lay leaves out.
  Result<std::string> text = ptime::FormatRfc3339(ptime::Time(t, 0, ptime::LocalOffset(t)));
  return text.ok() ? *text : "";
}

std::string CallerPath(std::string_view file, std::string_view workingDir) {
  if (!file.empty() && file[0] == '/' && !workingDir.empty()) {
    std::string prefix(workingDir);
    // The closing slash keeps a sibling directory from matching: "/home/u/orvex" is no prefix of
    // "/home/u/orvexx/a.cpp" once it ends in "/".
    if (prefix.back() != '/') prefix.push_back('/');
    if (file.substr(0, prefix.size()) == prefix) return std::string(file.substr(prefix.size()));
  }
  return std::string(file);
}

}  // namespace orvex::pkg::logging
