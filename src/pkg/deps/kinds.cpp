/*
 * Chooses the reader for a dependency file from its name and folder or, when asked, from what the
 * text holds. A single table pairs name patterns with a package system and a reader, and every
 * lookup ends in a pointer into that table or nullptr, so two results can be compared by address.
 * The lookup by content settles on a sample file name and sends it through the lookup by name,
 * which keeps both routes on the same rows. A reader whose library is not built in is nullptr
 * while its row stays, so the file is still recognised and callers have to test the reader before
 * calling it.
 */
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
// ReadPom is overloaded, and the declared type of the constant picks the overload: Reader takes
// the one with the text alone, NearbyReader the one that is also given access to nearby files.
constexpr NearbyReader kPomNearby = ReadPom;
constexpr NearbyReader kCsprojNearby = ReadCsproj;
constexpr Reader kCycloneDxXml = ReadCycloneDxXml;
#else
constexpr Reader kPom = nullptr;
constexpr Reader kPackagesConfig = nullptr;
constexpr Reader kCsproj = nullptr;
constexpr NearbyReader kPomNearby = nullptr;
constexpr NearbyReader kCsprojNearby = nullptr;
constexpr Reader kCycloneDxXml = nullptr;
#endif

// yarn.lock is a line format of its own up to yarn 1 and YAML from yarn 2 on.
Result<FileReading> ReadYarnLock(std::string_view text) {
  // The line format needs no library, so it is handled before the build switch and yarn 1 files
  // are read in every build. The row for yarn.lock therefore has a reader at all times and leaves
  // its format empty.
  if (!IsYarnBerry(text)) return ReadYarnClassic(text);
#if defined(ORVEX_DEPS_YAML)
  return ReadYarnBerry(text);
#else
  return Error("this build cannot read the yarn.lock of yarn 2 and later (YAML)");
#endif
}

// A pattern without a slash matches in any folder. Only the first '*' is a wildcard, it may stand
// for no text at all, and letter case counts.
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
  // The length test comes first so that head and tail cannot overlap and the subtraction cannot
  // wrap. For "*-requirements.txt" the tail has 17 characters and the name "requirements.txt" 16,
  // so it fails here before substr is reached.
  return name.size() >= head.size() + tail.size() && name.substr(0, head.size()) == head &&
         name.substr(name.size() - tail.size()) == tail;
}

// Whether a JSON text holds the key followed by a colon and, unless empty, the value.
bool HasMember(std::string_view text, std::string_view key, std::string_view value) {
  const auto skipSpace = [&text](size_t at) {
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) {
      ++at;
    }
    return at;
  };
  // The key is passed with its quotes. A hit without a colon after it is a text value, as in
  // {"name": "bomFormat"}, so the search goes on one character further. Nesting is not tracked: a
  // member at any depth counts.
  for (size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
    size_t after = skipSpace(at + key.size());
    if (after >= text.size() || text[after] != ':') continue;
    after = skipSpace(after + 1);
    // `after` is at most text.size(), which substr accepts. An empty value compares equal to the
    // empty piece, so the key and its colon are enough.
    if (text.substr(after, value.size()) == value) return true;
  }
  return false;
}

}  // namespace

const std::vector<FileKind>& Kinds() {
  // Built on the first call and constant from then on, so the row pointers handed out stay valid.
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
      {"bom.json", "any", ReadCycloneDxJson, "JSON"},
      {"*.cdx.json", "any", ReadCycloneDxJson, "JSON"},
      {"bom.xml", "any", kCycloneDxXml, "XML"},
      {"*.cdx.xml", "any", kCycloneDxXml, "XML"},
      {"*.spdx.json", "any", ReadSpdxJson, "JSON"},
      {"*.spdx", "any", ReadSpdxTagValue, ""},
  };
  return kinds;
}

const FileKind* KindOf(std::string_view fileName, std::string_view folderName) {
  // The first matching row wins. Where patterns overlap, as for requirements-dev.txt in a folder
  // "requirements", the rows name the same system and reader.
  for (const FileKind& kind : Kinds()) {
    if (Matches(kind.pattern, fileName, folderName)) return &kind;
  }
  return nullptr;
}

const FileKind* KindOfNamed(std::string_view fileName, std::string_view folderName) {
  // The table goes first so that a more exact pattern keeps its file: "requirements.cdx.json" is a
  // bill of materials, while "requirements.pip" matches no row and falls through.
  if (const FileKind* kind = KindOf(fileName, folderName)) return kind;
  if (fileName.find("requirements") == std::string_view::npos) return nullptr;
  return KindOf("requirements.txt", "");
}

const FileKind* KindOfContent(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t' || text[start] == '\r' ||
                                 text[start] == '\n')) {
    ++start;
  }
  const std::string_view rest = text.substr(start);
  // A blank text has to leave here, since front() needs at least one character.
  if (rest.empty()) return nullptr;
  if (rest.front() == '{') {
    if (HasMember(rest, "\"bomFormat\"", "\"CycloneDX\"")) return KindOf("bom.json", "");
    if (HasMember(rest, "\"spdxVersion\"", "")) return KindOf("x.spdx.json", "");
    return nullptr;
  }
  if (rest.front() == '<') {
    // The schema version follows this prefix in the namespace, so any version matches.
    if (rest.find("http://cyclonedx.org/schema/bom/") != std::string_view::npos) {
      return KindOf("bom.xml", "");
    }
    return nullptr;
  }
  // Tag-value: comments, then the version first.
  for (size_t at = 0; at < rest.size();) {
    size_t end = rest.find('\n', at);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view line = Trim(rest.substr(at, end - at));
    // For a last line without a newline this moves past the end of the text, which ends the loop.
    at = end + 1;
    if (line.empty() || line.front() == '#') continue;
    return line.substr(0, 12) == "SPDXVersion:" ? KindOf("x.spdx", "") : nullptr;
  }
  return nullptr;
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
