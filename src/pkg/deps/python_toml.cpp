// The Python lockfiles written in TOML: poetry.lock and uv.lock, each a list of [[package]]
// tables with a name and a version.
#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include <string>
#include <vector>

#include "pkg/deps/readers.h"

namespace orvex::pkg::deps {
namespace {

// How deep a TOML file's tables and arrays may nest. The library makes the tables of a dotted key
// ("a.b.c = 1") one inside another and then walks and frees them by recursion, a call a level, so
// that a key of very many parts would overflow the stack.
constexpr size_t kMaxTomlDepth = 1024;

// Where the string that opens at `at` ends: past its closing quotes, else at the end of the line
// that a one-line string leaves open (where the parser fails), or of the text.
size_t StringEnd(std::string_view text, size_t at) {
  const char quote = text[at];
  const bool basic = quote == '"';
  const bool multiline = text.substr(at, 3) == std::string(3, quote);
  for (size_t i = at + (multiline ? 3 : 1); i < text.size();) {
    if (basic && text[i] == '\\') {
      i += 2;
    } else if (text[i] == quote) {
      // A multi-line string ends at the last of three or more quotes: one or two of them may
      // belong to its text.
      size_t run = 1;
      while (multiline && i + run < text.size() && text[i + run] == quote) ++run;
      if (!multiline || run >= 3) return i + run;
      i += run;
    } else if (text[i] == '\n' && !multiline) {
      return i;
    } else {
      ++i;
    }
  }
  return text.size();
}

// Refuses a text whose tables and arrays could nest more than kMaxTomlDepth deep, before the
// parser builds them. What it counts is never less than the depth they reach: two levels for
// the last table header and one a dot in it, and in a key and value a level a dot and two an
// open bracket, strings and comments passed over.
Status CheckTomlDepth(std::string_view text) {
  size_t header = 0;         // the levels of the last table header
  size_t depth = 0;          // those of the key and value being read
  std::vector<size_t> open;  // the depth before each bracket that is open
  bool inHeader = false;
  bool lineStart = true;  // only white space since the key and value before ended
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      i = StringEnd(text, i) - 1;
      lineStart = false;
      continue;
    }
    if (c == '#') {
      while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
      continue;
    }
    if (c == '\n') {
      inHeader = false;
      if (open.empty()) {
        depth = 0;
        lineStart = true;
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') continue;
    if (lineStart && c == '[') {  // [table] or [[array.of.tables]]
      inHeader = true;
      header = 2;
    }
    lineStart = false;
    if (inHeader) {
      if (c == '.') ++header;
    } else if (c == '.') {
      ++depth;
    } else if (c == '[' || c == '{') {
      open.push_back(depth);
      depth += 2;
    } else if ((c == ']' || c == '}') && !open.empty()) {
      depth = open.back();
      open.pop_back();
    }
    if (header + depth > kMaxTomlDepth) {
      return Error(PlaceOf(text, i) + ": the TOML is nested more than " +
                   std::to_string(kMaxTomlDepth) + " levels deep");
    }
  }
  return std::nullopt;
}

Result<toml::table> Load(std::string_view text) {
  if (auto e = CheckTomlDepth(text)) return *e;
  toml::parse_result parsed = toml::parse(text);
  if (!parsed) {
    const auto& fault = parsed.error();
    return ErrorAt(fault.source().begin.line, fault.source().begin.column,
                   "invalid TOML: " + std::string(fault.description()));
  }
  return std::move(parsed).table();
}

std::string TextOf(const toml::node_view<const toml::node>& node) {
  return std::string(node.value_or(std::string_view()));
}

// Reads the [[package]] list; `isLocal` tells a package of the project's own files.
template <class IsLocal>
void ReadPackages(const toml::table& lock, IsLocal isLocal, FileReading& reading) {
  const toml::array* packages = lock["package"].as_array();
  if (packages == nullptr) return;
  for (const toml::node& node : *packages) {
    const toml::table* package = node.as_table();
    if (package == nullptr) continue;
    const toml::node_view<const toml::node> view(package);
    const std::string name = TextOf(view["name"]);
    if (name.empty()) continue;
    if (isLocal(view)) {
      reading.notes.push_back(name + " is a package of the project's own files");
      continue;
    }
    reading.entries.push_back({"pypi:" + NormalizePypiName(name), TextOf(view["version"])});
  }
}

}  // namespace

Result<FileReading> ReadPoetryLock(std::string_view text) {
  auto lock = Load(text);
  if (!lock) return lock.error();
  FileReading reading;
  reading.kind = "poetry lockfile";
  const std::string version =
      TextOf(toml::node_view<const toml::node>(&*lock)["metadata"]["lock-version"]);
  if (!version.empty()) {
    const std::string major = version.substr(0, version.find('.'));
    if (major != "1" && major != "2") {
      return Error("unknown lockfile version " + version + " (known: 1, 2)");
    }
    reading.kind += " v" + version;
  }
  ReadPackages(
      *lock,
      [](const toml::node_view<const toml::node>& package) {
        const std::string type = TextOf(package["source"]["type"]);
        return type == "directory" || type == "file";
      },
      reading);
  return reading;
}

Result<FileReading> ReadUvLock(std::string_view text) {
  auto lock = Load(text);
  if (!lock) return lock.error();
  const auto version = (*lock)["version"].value<int64_t>();
  if (!version) return Error("the lockfile has no version");
  if (*version != 1) {
    return Error("unknown lockfile version " + std::to_string(*version) + " (known: 1)");
  }
  FileReading reading;
  reading.kind = "uv lockfile v1";
  ReadPackages(
      *lock,
      [](const toml::node_view<const toml::node>& package) {
        const auto source = package["source"];
        return source["editable"] || source["virtual"] || source["directory"] || source["path"];
      },
      reading);
  return reading;
}

}  // namespace orvex::pkg::deps
