// go.mod: the modules of `require` lines and blocks, as `replace` lines and blocks change them:
// the module built is the replacement, and one replaced by a folder is the project's own code.
// Other directives (module, go, exclude, retract, ...) are passed over, blocks included.
#include <map>
#include <vector>

#include "pkg/deps/readers.h"
#include "platform/format/quote.h"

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

// Whether a replacement names a folder rather than a module: a path that starts at the root or
// at "." or "..", with either separator.
bool IsFolder(std::string_view path) {
  if (path == "." || path == "..") return true;
  for (std::string_view start : {"./", "../", ".\\", "..\\", "/", "\\"}) {
    if (path.substr(0, start.size()) == start) return true;
  }
  return path.size() > 2 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

// One `replace`: the module (at one version, or at any when `version` is empty) and what
// replaces it (a module at a version, or a folder when `withVersion` is empty).
struct Replacement {
  std::string version;
  std::string with;
  std::string withVersion;
};

// Reads the words of a replacement ("old [version] => new [version]") into `replacements`.
bool AddReplacement(const std::vector<std::string>& words,
                    std::map<std::string, std::vector<Replacement>>& replacements) {
  size_t arrow = 0;
  while (arrow < words.size() && words[arrow] != "=>") ++arrow;
  const size_t left = arrow;
  const size_t right = words.size() - arrow - (arrow < words.size() ? 1 : 0);
  if (arrow == words.size() || left < 1 || left > 2 || right < 1 || right > 2 || words[0].empty() ||
      words[arrow + 1].empty() || (right == 1) != IsFolder(words[arrow + 1])) {
    return false;
  }
  replacements[words[0]].push_back({left == 2 ? words[1] : std::string(), words[arrow + 1],
                                    right == 2 ? words[arrow + 2] : std::string()});
  return true;
}

// The replacement of a module at a version: one for that version before one for any.
const Replacement* ReplacementOf(
    const std::map<std::string, std::vector<Replacement>>& replacements, const Entry& require) {
  const auto at = replacements.find(require.package.substr(3));  // after "go:"
  if (at == replacements.end()) return nullptr;
  const Replacement* any = nullptr;
  for (const Replacement& r : at->second) {
    if (r.version == require.version) return &r;
    if (r.version.empty() && any == nullptr) any = &r;
  }
  return any;
}

}  // namespace

Result<FileReading> ReadGoMod(std::string_view text) {
  FileReading reading;
  reading.kind = "go.mod";
  static constexpr char kBadReplacement[] =
      "a replacement is a module path, \"=>\" and a module path and version, or a folder";
  std::map<std::string, std::vector<Replacement>> replacements;  // by the module replaced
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
      if (block == "replace") {
        if (!AddReplacement(words, replacements)) return ErrorAt(number, 0, kBadReplacement);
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
    } else if (words[0] == "replace") {
      if (!AddReplacement({words.begin() + 1, words.end()}, replacements)) {
        return ErrorAt(number, 0, kBadReplacement);
      }
      continue;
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
  // A `replace` holds wherever it stands in the file.
  std::vector<Entry> entries;
  entries.reserve(reading.entries.size());
  for (Entry& require : reading.entries) {
    const Replacement* r = ReplacementOf(replacements, require);
    if (r == nullptr) {
      entries.push_back(std::move(require));
    } else if (r->withVersion.empty()) {
      reading.notes.push_back(require.package.substr(3) + " is replaced by the folder " +
                              platform::format::Quote(r->with));
    } else {
      reading.notes.push_back(require.package.substr(3) + " is replaced by " + r->with + " " +
                              r->withVersion);
      entries.push_back({"go:" + r->with, r->withVersion});
    }
  }
  reading.entries = std::move(entries);
  return reading;
}

}  // namespace orvex::pkg::deps
