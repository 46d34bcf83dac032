#include "pkg/logging/render.h"

#include <algorithm>
#include <cstdio>

#include "platform/format/quote.h"
#include "platform/time/time.h"

namespace orvex::pkg::logging {
namespace {

constexpr std::string_view kReset = "\x1b[0m";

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
  return {"INFO", 32};
}

constexpr int kFieldNameColor = 94;
constexpr int kBold = 1;
constexpr int kCyan = 36;
constexpr int kDarkGrey = 90;

}  // namespace

namespace {

bool NeedsQuotes(std::string_view value) {
  for (unsigned char c : value) {
    if (c <= 0x20 || c > 0x7E || c == '"' || c == '\\') return true;
  }
  return false;
}

}  // namespace

std::string FieldValueText(std::string_view value) {
  return NeedsQuotes(value) ? platform::format::Quote(value) : std::string(value);
}

std::string RenderLine(const Entry& entry, platform::term::ColorChoice colors) {
  std::string head;
  auto part = [&head](std::string_view text) {
    if (text.empty()) return;
    if (!head.empty()) head.push_back(' ');
    head += text;
  };
  if (!entry.time.empty()) part(Colorize(entry.time, kDarkGrey, colors.emphasis));
  LevelLook look = LookOf(entry.level);
  part(Colorize(look.label, look.color, colors.color));
  if (!entry.caller.empty()) {
    part(Colorize(entry.caller, kBold, colors.emphasis) + Colorize(" >", kCyan, colors.emphasis));
  }

  std::vector<const Field*> fields;
  for (const Field& f : entry.fields) fields.push_back(&f);
  std::stable_sort(fields.begin(), fields.end(), [](const Field* a, const Field* b) {
    bool aError = a->name == "error", bError = b->name == "error";
    if (aError != bError) return aError;
    return a->name < b->name;
  });
  // A field's value may be as long as an answer: the line is measured first, so that it is the
  // value's only other copy and is never moved while it grows.
  struct Shown {
    std::string name;  // coloured as asked
    bool quoted;
  };
  std::vector<Shown> shown;
  size_t size = head.size() + 1 + entry.message.size() + 1;
  for (const Field* f : fields) {
    Shown s{Colorize(f->name, kFieldNameColor, colors.color), !f->raw && NeedsQuotes(f->value)};
    size +=
        4 + s.name.size() + (s.quoted ? platform::format::QuotedSize(f->value) : f->value.size());
    shown.push_back(std::move(s));
  }

  std::string line;
  line.reserve(size);
  line += head;
  if (!entry.message.empty()) {
    if (!line.empty()) line.push_back(' ');
    line += entry.message;
  }
  for (size_t i = 0; i < fields.size(); ++i) {
    const Field& f = *fields[i];
    bool isError = f.name == "error";
    line += isError ? " [" : " (";
    line += shown[i].name;
    line += "=";
    if (shown[i].quoted) {
      platform::format::AppendQuoted(line, f.value);
    } else {
      line += f.value;
    }
    line += isError ? "]" : ")";
  }
  line.push_back('\n');
  return line;
}

std::string FormatTime(std::time_t t) {
  namespace ptime = platform::time;
  Result<std::string> text = ptime::FormatRfc3339(ptime::Time(t, 0, ptime::LocalOffset(t)));
  return text.ok() ? *text : "";
}

std::string CallerPath(std::string_view file, std::string_view workingDir) {
  if (!file.empty() && file[0] == '/' && !workingDir.empty()) {
    std::string prefix(workingDir);
    if (prefix.back() != '/') prefix.push_back('/');
    if (file.substr(0, prefix.size()) == prefix) return std::string(file.substr(prefix.size()));
  }
  return std::string(file);
}

}  // namespace orvex::pkg::logging
