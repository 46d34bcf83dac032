/*
 * Text helpers shared by the dependency readers: they cut a file into lines, trim them, turn byte
 * offsets into places for error messages, and make names and paths fit to compare or show. They
 * keep no state. SplitLines and Trim return views into the caller's text, which must outlive them.
 */
#include "pkg/deps/deps.h"

#include <climits>

#include "platform/format/quote.h"
#include "platform/text/unicode.h"

namespace orvex::pkg::deps {

// A run gives its '-' at its first character, and the rest of it is dropped: "Foo._Bar" becomes
// "foo-bar". Runs at either end are kept as one '-' too. Only ASCII letters are lowered.
std::string NormalizePypiName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  bool inRun = false;
  for (char c : name) {
    if (c == '-' || c == '_' || c == '.') {
      if (!inRun) out.push_back('-');
      inRun = true;
      continue;
    }
    inRun = false;
    out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return out;
}

std::string PlaceOf(std::string_view text, size_t offset) {
  // An offset past the end counts as the end of the text.
  if (offset > text.size()) offset = text.size();
  size_t line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

Error ErrorAt(size_t line, size_t column, std::string_view reason) {
  std::string place = "line " + std::to_string(line);
  if (column > 0) place += ", column " + std::to_string(column);
  return Error(place + ": " + std::string(reason));
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // After a last line without a line feed this passes the end and stops the loop. A closing line
    // feed adds no empty line: "a\n\nb\n" gives "a", "" and "b".
    start = end + 1;
  }
  return lines;
}

std::string_view Trim(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

std::string ShownPath(std::string_view path) {
  namespace format = platform::format;
  namespace text = platform::text;
  if (path.size() > PATH_MAX) {
    constexpr size_t kShownBytes = 64;
    size_t shown = 0;  // the start of it, cut between characters
    while (shown < path.size()) {
      const size_t next = shown + text::DecodeRune(path, shown).size;
      // A character that would cross the limit is left out whole: at 63 bytes, one of 3 bytes
      // would reach 66, so the cut stays at 63.
      if (next > kShownBytes) break;
      shown = next;
    }
    return format::Quote(path.substr(0, shown)) + "... (" + std::to_string(path.size()) + " bytes)";
  }
  for (size_t i = 0; i < path.size();) {
    const text::Rune r = text::DecodeRune(path, i);
    if (r.code == text::kInvalidRune || !format::IsPrint(r.code)) return format::Quote(path);
    i += r.size;
  }
  return std::string(path);
}

}  // namespace orvex::pkg::deps
