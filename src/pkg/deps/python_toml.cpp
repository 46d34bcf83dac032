// The Python lockfiles written in TOML: poetry.lock and uv.lock, each a list of [[package]]
// tables with a name and a version.
#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include <string>

#include "pkg/deps/readers.h"

namespace orvex::pkg::deps {
namespace {

Result<toml::table> Load(std::string_view text) {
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
