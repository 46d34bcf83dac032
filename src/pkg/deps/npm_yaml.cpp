// The npm lockfiles written in YAML: pnpm-lock.yaml and the yarn.lock of yarn 2 and later.
#include <yaml-cpp/depthguard.h>
#include <yaml-cpp/yaml.h>

#include <string>
#include <vector>

#include "pkg/deps/npm_source.h"
#include "pkg/deps/readers.h"

namespace orvex::pkg::deps {
namespace {

// Whether a version or range points at the project's own files instead of the registry.
bool IsLocal(std::string_view range) {
  for (std::string_view scheme : {"file:", "link:", "portal:", "workspace:"}) {
    if (range.substr(0, scheme.size()) == scheme) return true;
  }
  return false;
}

// A member of a mapping; nothing when it is absent or the node is no mapping.
YAML::Node MemberOf(const YAML::Node& map, const char* key) {
  if (!map.IsMap()) return YAML::Node();
  const YAML::Node value = map[key];
  return value ? value : YAML::Node();  // not the library's node of an absent key, never valid
}

std::string ScalarOf(const YAML::Node& map, const char* key) {
  if (!map.IsMap()) return {};
  const YAML::Node value = map[key];
  return value && value.IsScalar() ? value.Scalar() : std::string();
}

// How deep YAML may nest: the library refuses a node 500 levels down. Brackets nested deeper
// are refused before it reads them, as it would hold every one of them in memory first (a
// few hundred bytes each) before reaching its own bound.
constexpr size_t kMaxYamlDepth = 499;

// Where what may be a quoted scalar or a comment, opening at `at`, ends (at its closing quote,
// or at the line end), or the text's end.
size_t SpanEnd(std::string_view text, size_t at) {
  const char c = text[at];
  if (c == '#') {
    const size_t end = text.find('\n', at);
    return end == std::string_view::npos ? text.size() : end;
  }
  for (size_t i = at + 1; i < text.size(); ++i) {
    if (c == '"' && text[i] == '\\') {
      ++i;
    } else if (c == '\'' && text[i] == '\'' && i + 1 < text.size() && text[i + 1] == '\'') {
      ++i;  // '' stands for one quote
    } else if (text[i] == c) {
      return i;
    }
  }
  return text.size();
}

// Refuses a text whose flow collections ('[', '{') nest deeper than kMaxYamlDepth. The count
// never falls short of the library's, whatever it takes for a quoted scalar or a comment: inside
// what may be one, a bracket counts as it opens, and a closing one only when it closes a bracket
// opened there.
Status CheckYamlDepth(std::string_view text) {
  size_t depth = 0;
  auto opens = [&](size_t at) -> Status {
    if (++depth <= kMaxYamlDepth) return std::nullopt;
    return Error(PlaceOf(text, at) + ": the YAML is nested more than " +
                 std::to_string(kMaxYamlDepth) + " levels deep");
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char before = i == 0 ? '\n' : text[i - 1];
    const bool afterSpace = before == ' ' || before == '\t' || before == '\n' || before == '\r';
    const bool quote =
        (c == '"' || c == '\'') &&
        (afterSpace || std::string_view("[{,:?-").find(before) != std::string_view::npos);
    if (quote || (c == '#' && afterSpace)) {
      const size_t end = SpanEnd(text, i);
      size_t openHere = 0;
      for (size_t j = i + 1; j < end; ++j) {
        if (text[j] == '[' || text[j] == '{') {
          ++openHere;
          if (auto e = opens(j)) return e;
        } else if ((text[j] == ']' || text[j] == '}') && openHere > 0) {
          --openHere;
          --depth;
        }
      }
      i = end;
    } else if (c == '[' || c == '{') {
      if (auto e = opens(i)) return e;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::nullopt;
}

// What `parse` gives, or the library's fault as an error with its place.
template <class Parse>
auto Parsed(Parse&& parse) -> Result<decltype(parse())> {
  try {
    return parse();
  } catch (const YAML::DeepRecursion& e) {
    return ErrorAt(
        static_cast<size_t>(e.mark.line) + 1, static_cast<size_t>(e.mark.column) + 1,
        "the YAML is nested more than " + std::to_string(kMaxYamlDepth) + " levels deep");
  } catch (const YAML::ParserException& e) {
    return ErrorAt(static_cast<size_t>(e.mark.line) + 1, static_cast<size_t>(e.mark.column) + 1,
                   "invalid YAML: " + e.msg);
  } catch (const YAML::Exception& e) {
    return Error("invalid YAML: " + e.msg);
  }
}

// Parses the text's first document.
Result<YAML::Node> Load(std::string_view text) {
  if (auto e = CheckYamlDepth(text)) return *e;
  return Parsed([&] { return YAML::Load(std::string(text)); });
}

// Parses every document of the text.
Result<std::vector<YAML::Node>> LoadAll(std::string_view text) {
  if (auto e = CheckYamlDepth(text)) return *e;
  return Parsed([&] { return YAML::LoadAll(std::string(text)); });
}

// Splits "name@version" at the '@' that ends the name (a scoped name starts with one).
bool SplitAt(std::string_view text, size_t from, std::string& name, std::string& version) {
  const size_t at = text.find('@', from);
  if (at == std::string_view::npos || at == 0) return false;
  name = std::string(text.substr(0, at));
  version = std::string(text.substr(at + 1));
  return true;
}

// A key of pnpm's "packages": "/left-pad/1.3.0" and "/react-dom/18.2.0_react@18.2.0" (version
// 5), "/left-pad@1.3.0" and "/react-dom@18.2.0(react@18.2.0)" (version 6), "left-pad@1.3.0"
// (version 9).
bool PnpmPackage(std::string_view key, int major, std::string& name, std::string& version) {
  if (!key.empty() && key.front() == '/') key.remove_prefix(1);
  if (major == 5) {
    const size_t slash = key.rfind('/');
    if (slash == std::string_view::npos || slash == 0) return false;
    name = std::string(key.substr(0, slash));
    version = std::string(key.substr(slash + 1));
    const size_t peers = version.find('_');
    if (peers != std::string::npos) version.resize(peers);
    return true;
  }
  const size_t peers = key.find('(');
  if (peers != std::string_view::npos) key = key.substr(0, peers);
  return SplitAt(key, 1, name, version);
}

// Where a package of pnpm's "packages" comes from when not from the registry: by its resolution,
// a git repository at a commit or a tarball; by its key, what it was asked as. Empty for the
// registry's, whose keys give a version ("left-pad@1.3.0") or, before version 9, start with a
// slash ("/left-pad/1.3.0").
std::string PnpmSourceOf(std::string_view key, int major, const YAML::Node& package) {
  const YAML::Node resolution = MemberOf(package, "resolution");
  const std::string type = ScalarOf(resolution, "type");
  if (type == "git") {
    const std::string commit = ScalarOf(resolution, "commit");
    return ScalarOf(resolution, "repo") + (commit.empty() ? "" : "#" + commit);
  }
  std::string asked;
  if (major >= 9) {
    std::string name;
    if (!SplitAt(key.substr(0, key.find('(')), 1, name, asked) ||
        asked.find(':') == std::string::npos) {
      return {};
    }
  } else if (key.empty() || key.front() == '/') {
    return {};
  } else {
    asked = std::string(key);
  }
  const std::string tarball = ScalarOf(resolution, "tarball");
  return tarball.empty() ? asked : tarball;
}

// One YAML document of a pnpm-lock.yaml, its packages added to `reading`.
Status ReadPnpmDocument(const YAML::Node& lock, FileReading& reading) {
  if (!lock.IsMap()) return Error("the lockfile is not a YAML mapping");
  const std::string lockVersion = ScalarOf(lock, "lockfileVersion");
  if (lockVersion.empty()) return Error("the lockfile has no lockfileVersion");
  const std::string major = lockVersion.substr(0, lockVersion.find('.'));
  if (major != "5" && major != "6" && major != "9") {
    return Error("unknown lockfile version " + lockVersion + " (known: 5, 6, 9)");
  }
  if (reading.kind.empty()) reading.kind = "pnpm lockfile v" + lockVersion;
  const YAML::Node packages = lock["packages"];
  if (!packages || !packages.IsMap()) return std::nullopt;
  for (const auto& member : packages) {
    const std::string key = member.first.Scalar();
    std::string name = ScalarOf(member.second, "name");
    std::string version = ScalarOf(member.second, "version");
    if (name.empty() && !PnpmPackage(key, std::stoi(major), name, version)) {
      reading.notes.push_back(key + " names no package of the registry");
      continue;
    }
    const std::string tarball = ScalarOf(MemberOf(member.second, "resolution"), "tarball");
    if (IsLocal(version) || IsLocal(key) || IsLocal(tarball)) {
      reading.notes.push_back(key + " is a local package");
      continue;
    }
    std::string source = PnpmSourceOf(key, std::stoi(major), member.second);
    // Its key names no version then, but its URL; its own version is given apart, if at all.
    if (!source.empty()) version = ScalarOf(member.second, "version");
    reading.entries.push_back({"npm:" + name, version, std::move(source)});
  }
  return std::nullopt;
}

}  // namespace

// Recent pnpm versions write a document for the pnpm they install first, then the project's:
// every document is read.
Result<FileReading> ReadPnpmLock(std::string_view text) {
  auto loaded = LoadAll(text);
  if (!loaded) return loaded.error();
  FileReading reading;
  size_t documents = 0;
  for (const YAML::Node& lock : *loaded) {
    if (lock.IsNull()) continue;  // an empty document, as between two "---" lines
    ++documents;
    if (auto e = ReadPnpmDocument(lock, reading)) return *e;
  }
  if (documents == 0) return Error("the lockfile is not a YAML mapping");
  return reading;
}

Result<FileReading> ReadYarnBerry(std::string_view text) {
  auto loaded = Load(text);
  if (!loaded) return loaded.error();
  const YAML::Node& lock = *loaded;
  if (!lock.IsMap()) return Error("the lockfile is not a YAML mapping");
  FileReading reading;
  reading.kind = "yarn lockfile";
  const std::string lockVersion = ScalarOf(lock["__metadata"], "version");
  if (!lockVersion.empty()) reading.kind += " v" + lockVersion;
  for (const auto& member : lock) {
    const std::string key = member.first.Scalar();
    if (key == "__metadata") continue;
    // "left-pad@npm:1.3.0"; the project and its workspaces resolve to "workspace:".
    const std::string resolution = ScalarOf(member.second, "resolution");
    std::string name;
    std::string range;
    if (!SplitAt(resolution, 1, name, range)) {
      return Error("the entry " + key + " has no resolution of the form name@version");
    }
    if (IsLocal(range)) {
      reading.notes.push_back(resolution + " is a local package");
      continue;
    }
    // The registry's resolve to "npm:" and their patches to "patch:"; any other protocol, a git
    // or tarball URL, to elsewhere.
    const bool registry = range.substr(0, 4) == "npm:" || range.substr(0, 6) == "patch:" ||
                          range.find(':') == std::string::npos;
    reading.entries.push_back(
        {"npm:" + name, ScalarOf(member.second, "version"), registry ? std::string() : range});
  }
  return reading;
}

}  // namespace orvex::pkg::deps
