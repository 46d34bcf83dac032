#include "pkg/deps/kinds.h"

#include "pkg/deps/readers.h"

namespace orvex::pkg::deps {
namespace {

#if defined(ORVEX_DEPS_YAML)
constexpr Reader kPnpm = ReadPnpmLock;
#else
constexpr Reader kPnpm = nullptr;
#endif
#if defined(ORVEX_DEPS_TOML)
constexpr Reader kPoetry = ReadPoetryLock;
constexpr Reader kUv = ReadUvLock;
#else
constexpr Reader kPoetry = nullptr;
constexpr Reader kUv = nullptr;
#endif
#if defined(ORVEX_DEPS_XML)
constexpr Reader kPom = ReadPom;
constexpr Reader kPackagesConfig = ReadPackagesConfig;
constexpr Reader kCsproj = ReadCsproj;
constexpr NearbyReader kPomNearby = ReadPom;
constexpr NearbyReader kCsprojNearby = ReadCsproj;
#else
constexpr Reader kPom = nullptr;
constexpr Reader kPackagesConfig = nullptr;
constexpr Reader kCsproj = nullptr;
constexpr NearbyReader kPomNearby = nullptr;
constexpr NearbyReader kCsprojNearby = nullptr;
#endif

// yarn.lock is a line format of its own up to yarn 1 and YAML from yarn 2 on.
Result<FileReading> ReadYarnLock(std::string_view text) {
  if (!IsYarnBerry(text)) return ReadYarnClassic(text);
#if defined(ORVEX_DEPS_YAML)
  return ReadYarnBerry(text);
#else
  return Error("this build cannot read the yarn.lock of yarn 2 and later (YAML)");
#endif
}

bool Matches(std::string_view pattern, std::string_view name, std::string_view folder) {
  const size_t slash = pattern.find('/');
  if (slash != std::string_view::npos) {
    if (pattern.substr(0, slash) != folder) return false;
    pattern.remove_prefix(slash + 1);
  }
  const size_t star = pattern.find('*');
  if (star == std::string_view::npos) return pattern == name;
  const std::string_view head = pattern.substr(0, star);
  const std::string_view tail = pattern.substr(star + 1);
  return name.size() >= head.size() + tail.size() && name.substr(0, head.size()) == head &&
         name.substr(name.size() - tail.size()) == tail;
}

}  // namespace

const std::vector<FileKind>& Kinds() {
  static const std::vector<FileKind> kinds = {
      {"package-lock.json", "npm", ReadNpmLock, "JSON"},
      {"npm-shrinkwrap.json", "npm", ReadNpmLock, "JSON"},
      {"yarn.lock", "npm", ReadYarnLock, ""},
      {"pnpm-lock.yaml", "npm", kPnpm, "YAML"},
      {"go.mod", "go", ReadGoMod, ""},
      {"requirements.txt", "pypi", ReadRequirements, ""},
      {"requirements-*.txt", "pypi", ReadRequirements, ""},
      {"requirements_*.txt", "pypi", ReadRequirements, ""},
      {"*-requirements.txt", "pypi", ReadRequirements, ""},
      {"*_requirements.txt", "pypi", ReadRequirements, ""},
      {"requirements*.in", "pypi", ReadRequirements, ""},
      {"requirements/*.txt", "pypi", ReadRequirements, ""},
      {"Pipfile.lock", "pypi", ReadPipfileLock, "JSON"},
      {"poetry.lock", "pypi", kPoetry, "TOML"},
      {"uv.lock", "pypi", kUv, "TOML"},
      {"pom.xml", "maven", kPom, "XML", kPomNearby},
      {"gradle.lockfile", "maven", ReadGradleLockfile, ""},
      {"packages.lock.json", "nuget", ReadNugetLock, "JSON"},
      {"packages.config", "nuget", kPackagesConfig, "XML"},
      {"*.csproj", "nuget", kCsproj, "XML", kCsprojNearby},
  };
  return kinds;
}

const FileKind* KindOf(std::string_view fileName, std::string_view folderName) {
  for (const FileKind& kind : Kinds()) {
    if (Matches(kind.pattern, fileName, folderName)) return &kind;
  }
  return nullptr;
}

const FileKind* KindOfNamed(std::string_view fileName, std::string_view folderName) {
  if (const FileKind* kind = KindOf(fileName, folderName)) return kind;
  if (fileName.find("requirements") == std::string_view::npos) return nullptr;
  return KindOf("requirements.txt", "");
}

std::string KnownNames() {
  std::string names;
  for (const FileKind& kind : Kinds()) {
    if (!names.empty()) names += ", ";
    names += kind.pattern;
  }
  return names;
}

}  // namespace orvex::pkg::deps
