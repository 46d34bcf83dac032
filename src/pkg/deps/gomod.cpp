// go.mod: the modules of `require` lines and blocks. Other directives (module, go, replace,
// exclude, retract, ...) are passed over, blocks included.
#include <vector>

#include "pkg/deps/readers.h"

namespace orvex::pkg::deps {
namespace {

// The line without its `//` comment (a comment marker inside a quoted path does not count).
std::string_view StripComment(std::string_view line) {
  char quote = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote != 0) {
      if (c == '\\' && quote == '"') {
        ++i;
      } else if (c == quote) {
        quote = 0;
      }
    } else if (c == '"' || c == '`') {
      quote = c;
    } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
      return line.substr(0, i);
    }
  }
  return line;
}

// Splits a line into words; a quoted word loses its quotes. Fails on an unterminated quote.
bool Words(std::string_view line, std::vector<std::string>& out) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    std::string word;
    if (c == '"' || c == '`') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == c) {
          closed = true;
          ++i;
          break;
        }
        if (c == '"' && line[i] == '\\' && i + 1 < line.size()) ++i;
        word.push_back(line[i++]);
      }
      if (!closed) return false;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        word.push_back(line[i++]);
      }
    }
    out.push_back(std::move(word));
  }
  return true;
}

}  // namespace

Result<FileReading> ReadGoMod(std::string_view text) {
  FileReading reading;
  reading.kind = "go.mod";
  std::string block;  // the directive of the open block, if any
  size_t blockLine = 0;
  size_t number = 0;
  for (std::string_view line : SplitLines(text)) {
    ++number;
    std::vector<std::string> words;
    if (!Words(StripComment(line), words)) return ErrorAt(number, 0, "unterminated quoted text");
    if (words.empty()) continue;
    std::vector<std::string> require;  // module path and version
    if (!block.empty()) {
      if (words.size() == 1 && words[0] == ")") {
        block.clear();
        continue;
      }
      if (block != "require") continue;
      require = words;
    } else if (words[0] == ")") {
      return ErrorAt(number, 0, "unexpected \")\"");
    } else if (words.size() == 2 && words[1] == "(") {
      block = words[0];
      blockLine = number;
      continue;
    } else if (words[0] == "require") {
      require.assign(words.begin() + 1, words.end());
    } else {
      continue;
    }
    if (require.size() != 2 || require[0].empty()) {
      return ErrorAt(number, 0, "a requirement is a module path and a version");
    }
    reading.entries.push_back({"go:" + require[0], require[1]});
  }
  if (!block.empty()) {
    return ErrorAt(blockLine, 0, "the " + block + " block is not closed with \")\"");
  }
  return reading;
}

}  // namespace orvex::pkg::deps
