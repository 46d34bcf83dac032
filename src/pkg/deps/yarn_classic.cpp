// yarn.lock of yarn 1: entries headed by their descriptors ("left-pad@^1.3.0, left-pad@^1.2.0:")
// at the start of a line, their fields indented below ("  version \"1.3.0\"").
#include <string>
#include <unordered_set>
#include <vector>

#include "pkg/deps/npm_source.h"
#include "pkg/deps/readers.h"

namespace orvex::pkg::deps {
namespace {

// The text without surrounding double quotes.
std::string_view Unquote(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

// Whether a range points at the project's own files rather than at the registry.
bool IsLocal(std::string_view range) {
  for (std::string_view scheme : {"file:", "link:", "portal:", "workspace:"}) {
    if (range.substr(0, scheme.size()) == scheme) return true;
  }
  return false;
}

// The package a descriptor ("@types/node@^20", "alias@npm:real@^1") resolves to; empty for a
// local one. False when it is no descriptor.
bool PackageOf(std::string_view descriptor, std::string& name) {
  const size_t at = descriptor.find('@', 1);
  if (at == std::string_view::npos || at == 0) return false;
  std::string_view range = descriptor.substr(at + 1);
  name = std::string(descriptor.substr(0, at));
  if (IsLocal(range)) {
    name.clear();
  } else if (range.substr(0, 4) == "npm:") {
    // An alias: the package is the one named after "npm:".
    range.remove_prefix(4);
    const size_t versionAt = range.rfind('@');
    if (versionAt != std::string_view::npos && versionAt > 0) range = range.substr(0, versionAt);
    name = std::string(range);
  }
  return true;
}

}  // namespace

bool IsYarnBerry(std::string_view text) {
  for (std::string_view line : SplitLines(text)) {
    if (line == "__metadata:") return true;
  }
  return false;
}

Result<FileReading> ReadYarnClassic(std::string_view text) {
  FileReading reading;
  reading.kind = "yarn lockfile v1";
  std::vector<std::string> names;         // packages of the open entry
  std::unordered_set<std::string> named;  // the same, to find a repeat at once
  std::string version;
  std::string resolved;  // where its tarball or repository is
  bool open = false;
  auto close = [&] {
    const std::string source = NpmSourceOf(resolved);
    for (const auto& name : names) reading.entries.push_back({"npm:" + name, version, source});
    names.clear();
    named.clear();
    version.clear();
    resolved.clear();
    open = false;
  };
  size_t number = 0;
  for (std::string_view line : SplitLines(text)) {
    ++number;
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    if (line.front() != ' ' && line.front() != '\t') {
      close();
      if (trimmed.back() != ':') {
        return ErrorAt(number, 0, "expected an entry such as \"left-pad@^1.3.0:\"");
      }
      std::string_view descriptors = trimmed.substr(0, trimmed.size() - 1);
      open = true;
      while (!descriptors.empty()) {
        size_t comma = descriptors.find(',');
        if (comma == std::string_view::npos) comma = descriptors.size();
        std::string name;
        if (!PackageOf(Unquote(Trim(descriptors.substr(0, comma))), name)) {
          return ErrorAt(number, 0, "expected an entry such as \"left-pad@^1.3.0:\"");
        }
        if (!name.empty() && named.insert(name).second) names.push_back(std::move(name));
        descriptors.remove_prefix(comma == descriptors.size() ? comma : comma + 1);
      }
      continue;
    }
    if (!open) return ErrorAt(number, 0, "an indented field stands outside any entry");
    // The entry's own fields are indented by two spaces; deeper lines belong to its lists.
    if (line.substr(0, 2) == "  " && line.size() > 2 && line[2] != ' ') {
      const size_t space = trimmed.find(' ');
      if (space != std::string_view::npos && trimmed.substr(0, space) == "version") {
        version = std::string(Unquote(Trim(trimmed.substr(space + 1))));
      } else if (space != std::string_view::npos && trimmed.substr(0, space) == "resolved") {
        resolved = std::string(Unquote(Trim(trimmed.substr(space + 1))));
      }
    }
  }
  close();
  return reading;
}

}  // namespace orvex::pkg::deps
