// Pipfile.lock: the packages of "default" and "develop", each with its pinned version.
#include <string>

#include "pkg/deps/json_file.h"
#include "pkg/deps/readers.h"

namespace orvex::pkg::deps {

namespace json = platform::json;

Result<FileReading> ReadPipfileLock(std::string_view text) {
  auto parsed = ParseJsonFile(text);
  if (!parsed) return parsed.error();
  if (!parsed->is_object()) return Error("the lockfile is not a JSON object");
  FileReading reading;
  reading.kind = "Pipfile.lock";
  for (std::string_view group : {"default", "develop"}) {
    const json::Value* packages = parsed->find(group);
    if (packages == nullptr) continue;
    for (const auto& [name, dep] : MembersInOrder(*packages)) {
      // Folders and files of the project are no packages of the index.
      if (dep.find("path") != nullptr || dep.find("file") != nullptr) {
        reading.notes.push_back(std::string(name) + " is a local package");
        continue;
      }
      std::string_view version = TextOf(dep, "version");
      if (version.substr(0, 3) == "===") {
        version.remove_prefix(3);
      } else if (version.substr(0, 2) == "==") {
        version.remove_prefix(2);
      }
      reading.entries.push_back({"pypi:" + NormalizePypiName(name), std::string(version)});
    }
  }
  return reading;
}

}  // namespace orvex::pkg::deps
