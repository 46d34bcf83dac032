// packages.lock.json: per target framework, every package with its resolved version; the
// project's own references ("type": "Project") are left out.
#include <string>

#include "pkg/deps/json_file.h"
#include "pkg/deps/readers.h"
#include "platform/json/writer.h"

namespace orvex::pkg::deps {

namespace json = platform::json;

// Entries keep the order of the file, and a package locked for several frameworks is listed once
// for each of them.
Result<FileReading> ReadNugetLock(std::string_view text) {
  auto parsed = ParseJsonFile(text);
  if (!parsed) return parsed.error();
  if (!parsed->is_object()) return Error("the lockfile is not a JSON object");
  const json::Value* version = parsed->find("version");
  if (version == nullptr) return Error("the lockfile has no version");
  // The number is compared as it stands, so 1.5 is refused, and so is the string "1".
  if (!version->is_number() || (version->as_number() != 1 && version->as_number() != 2)) {
    // The version may be any JSON value here, so it is encoded again for the message; "?" stands
    // in if that fails.
    auto shown = json::EncodeCompact(*version);
    return Error("unknown lockfile version " + (shown.ok() ? *shown : std::string("?")) +
                 " (known: 1, 2)");
  }
  FileReading reading;
  reading.kind = "NuGet lockfile v" + std::to_string(static_cast<int>(version->as_number()));
  const json::Value* frameworks = parsed->find("dependencies");
  // A lockfile without dependencies is valid and gives no entries.
  if (frameworks == nullptr) return reading;
  for (const auto& [framework, packages] : MembersInOrder(*frameworks)) {
    for (const auto& [name, dep] : MembersInOrder(packages)) {
      if (TextOf(dep, "type") == "Project") continue;
      reading.entries.push_back(
          {"nuget:" + std::string(name), std::string(TextOf(dep, "resolved"))});
    }
  }
  return reading;
}

}  // namespace orvex::pkg::deps
