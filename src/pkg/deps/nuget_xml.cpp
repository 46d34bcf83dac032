// The NuGet files written in XML: packages.config (<package id= version=>) and project files
// (<PackageReference Include= Version=>, the version also as a child element). Under central
// package management a project file names no versions: the nearest Directory.Packages.props
// sets them (<PackageVersion Include= Version=>) and may add references to every project
// (<GlobalPackageReference>). Package ids are compared without regard to letter case.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "pkg/deps/load_xml.h"
#include "pkg/deps/readers.h"

namespace orvex::pkg::deps {
namespace {

// The file that holds the versions of central package management.
constexpr char kCentralVersions[] = "Directory.Packages.props";

// An id as NuGet compares them: ids are ASCII letters, digits, '.', '-' and '_'.
std::string IdKey(std::string_view id) {
  std::string key(id);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

// A version as a reference writes it: an exact range "[8.0.2]" is that version.
std::string VersionOf(std::string_view written) {
  std::string_view version = Trim(written);
  if (version.size() > 2 && version.front() == '[' && version.back() == ']' &&
      version.find(',') == std::string_view::npos) {
    version = Trim(version.substr(1, version.size() - 2));
  }
  return std::string(version);
}

// The version an element sets, as the attribute `name` or as a child element of that name.
std::string VersionOf(const pugi::xml_node& node, const char* name) {
  std::string version = VersionOf(node.attribute(name).value());
  if (version.empty()) version = VersionOf(node.child(name).text().get());
  return version;
}

using Versions = std::map<std::string, std::string, std::less<>>;  // by IdKey

// The <PackageReference Include=...> elements anywhere below `node`, in file order (Update and
// Remove forms change references made elsewhere and declare none).
void ReadReferences(const pugi::xml_node& node, const Versions& central, FileReading& reading) {
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    if (std::string_view(child.name()) == "PackageReference") {
      const std::string id(Trim(child.attribute("Include").value()));
      if (id.empty()) continue;
      std::string version = VersionOf(child, "VersionOverride");
      if (version.empty()) version = VersionOf(child, "Version");
      if (version.empty()) {
        if (auto set = central.find(IdKey(id)); set != central.end()) version = set->second;
      }
      reading.entries.push_back({"nuget:" + id, version});
      continue;
    }
    ReadReferences(child, central, reading);
  }
}

// What a Directory.Packages.props sets: the versions of packages, and references it adds to every
// project.
struct Central {
  Versions versions;
  std::vector<Entry> global;
};

// The most folders above a project file looked in for its Directory.Packages.props.
constexpr int kMaxLevelsUp = 64;

// The nearest Directory.Packages.props in the project file's folder or above it, within the
// project folder. A file that cannot be read or parsed fails the project file.
Status ReadCentral(const ReadNearby& nearby, Central& central, FileReading& reading) {
  std::string path = kCentralVersions;
  for (int up = 0; up <= kMaxLevelsUp; ++up, path.insert(0, "../")) {
    auto found = nearby(path);
    if (!found) return found.error();
    if (found->where == NearbyFile::Where::kOutside) return std::nullopt;
    if (found->where == NearbyFile::Where::kMissing) continue;
    pugi::xml_document doc;
    if (auto fault = LoadXml(found->text, doc)) {
      return Error(found->shown + ": " + fault->message());
    }
    for (const pugi::xml_node& group : doc.child("Project").children("ItemGroup")) {
      for (const pugi::xml_node& item : group.children()) {
        const std::string_view kind = item.name();
        const std::string id(Trim(item.attribute("Include").value()));
        if (id.empty()) continue;
        if (kind == "PackageVersion") {
          central.versions.emplace(IdKey(id), VersionOf(item, "Version"));
        } else if (kind == "GlobalPackageReference") {
          central.global.push_back({"nuget:" + id, VersionOf(item, "Version")});
        }
      }
    }
    reading.notes.push_back("versions from " + found->shown);
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

Result<FileReading> ReadPackagesConfig(std::string_view text) {
  pugi::xml_document doc;
  if (auto fault = LoadXml(text, doc)) return *fault;
  const pugi::xml_node packages = doc.child("packages");
  if (!packages) return Error("the file has no <packages> element");
  FileReading reading;
  reading.kind = "packages.config";
  for (const pugi::xml_node& package : packages.children("package")) {
    const std::string id(Trim(package.attribute("id").value()));
    if (id.empty()) continue;
    reading.entries.push_back({"nuget:" + id, VersionOf(package.attribute("version").value())});
  }
  return reading;
}

Result<FileReading> ReadCsproj(std::string_view text, const ReadNearby& nearby) {
  pugi::xml_document doc;
  if (auto fault = LoadXml(text, doc)) return *fault;
  FileReading reading;
  reading.kind = "project file";
  Central central;
  if (nearby) {
    if (auto e = ReadCentral(nearby, central, reading)) return *e;
  }
  ReadReferences(doc, central.versions, reading);
  for (Entry& entry : central.global) reading.entries.push_back(std::move(entry));
  return reading;
}

Result<FileReading> ReadCsproj(std::string_view text) {
  return ReadCsproj(text, ReadNearby());
}

}  // namespace orvex::pkg::deps
