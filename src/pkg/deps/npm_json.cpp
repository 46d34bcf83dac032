// package-lock.json and npm-shrinkwrap.json. Version 1 nests "dependencies" by name; versions 2
// and 3 list "packages" by their folder ("node_modules/a/node_modules/b"), the project itself
// under "" and workspace folders outside node_modules.
#include <string>

#include "pkg/deps/json_file.h"
#include "pkg/deps/npm_source.h"
#include "pkg/deps/readers.h"
#include "platform/json/writer.h"

namespace orvex::pkg::deps {
namespace {

namespace json = platform::json;

// A version that points at the project's own files instead of the registry.
bool IsLocal(std::string_view version) {
  return version.substr(0, 5) == "file:" || version.substr(0, 5) == "link:";
}

// Version 1: every dependency, and the dependencies nested under it, in file order.
void ReadNested(const json::Value& dependencies, FileReading& reading) {
  for (const auto& [name, dep] : MembersInOrder(dependencies)) {
    std::string_view version = TextOf(dep, "version");
    if (IsLocal(version)) {
      reading.notes.push_back(std::string(name) + " is a local package");
      continue;
    }
    // An alias installs a package under another name: "npm:abbrev@1.0.3" is abbrev at 1.0.3.
    std::string_view package = name;
    if (version.substr(0, 4) == "npm:") {
      const std::string_view aliased = version.substr(4);
      const size_t at = aliased.find('@', 1);  // a scoped name starts with one
      package = aliased.substr(0, at);
      version = at == std::string_view::npos ? std::string_view() : aliased.substr(at + 1);
    }
    // One from git or a URL has that for its version.
    std::string source = NpmSourceOf(version);
    if (!source.empty()) version = {};
    reading.entries.push_back(
        {"npm:" + std::string(package), std::string(version), std::move(source)});
    if (const json::Value* nested = dep.find("dependencies")) ReadNested(*nested, reading);
  }
}

// Versions 2 and 3: the installed packages by folder.
void ReadPackages(const json::Value& packages, FileReading& reading) {
  static constexpr std::string_view kModules = "node_modules/";
  for (const auto& [folder, dep] : MembersInOrder(packages)) {
    const size_t at = folder.rfind(kModules);
    // The project itself (""), and workspace folders, which are not installed packages.
    if (at == std::string_view::npos || (at != 0 && folder[at - 1] != '/')) continue;
    const json::Value* link = dep.find("link");
    if (link != nullptr && link->is_bool() && link->as_bool()) {
      reading.notes.push_back(std::string(folder) + " links to a workspace folder");
      continue;
    }
    const std::string_view version = TextOf(dep, "version");
    const std::string_view resolved = TextOf(dep, "resolved");
    if (IsLocal(version) || IsLocal(resolved)) {
      reading.notes.push_back(std::string(folder) + " is a local package");
      continue;
    }
    // An alias installs a package under another folder name; "name" says which it is.
    std::string_view name = TextOf(dep, "name");
    if (name.empty()) name = folder.substr(at + kModules.size());
    reading.entries.push_back(
        {"npm:" + std::string(name), std::string(version), NpmSourceOf(resolved)});
  }
}

}  // namespace

Result<FileReading> ReadNpmLock(std::string_view text) {
  auto parsed = ParseJsonFile(text);
  if (!parsed) return parsed.error();
  const json::Value& lock = *parsed;
  if (!lock.is_object()) return Error("the lockfile is not a JSON object");
  const json::Value* version = lock.find("lockfileVersion");
  if (version == nullptr) return Error("the lockfile has no lockfileVersion");
  double v = 0;
  if (version->is_number()) {
    v = version->as_number();
  } else if (version->is_string()) {
    // Some tools write the version as a text: "3" is version 3.
    const std::string_view text = version->text();
    if (text == "1" || text == "2" || text == "3") v = text[0] - '0';
  }
  if (v != 1 && v != 2 && v != 3) {
    auto shown = json::EncodeCompact(*version);
    return Error("unknown lockfile version " + (shown.ok() ? *shown : std::string("?")) +
                 " (known: 1, 2, 3)");
  }
  FileReading reading;
  reading.kind = "npm lockfile v" + std::to_string(static_cast<int>(v));
  if (v == 1) {
    if (const json::Value* deps = lock.find("dependencies")) ReadNested(*deps, reading);
  } else if (const json::Value* packages = lock.find("packages")) {
    ReadPackages(*packages, reading);
  }
  return reading;
}

}  // namespace orvex::pkg::deps
