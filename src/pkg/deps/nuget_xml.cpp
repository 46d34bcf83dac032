// The NuGet files written in XML: packages.config (<package id= version=>) and project files
// (<PackageReference Include= Version=>, the version also as a child element).
#include <string>

#include "pkg/deps/load_xml.h"
#include "pkg/deps/readers.h"

namespace orvex::pkg::deps {
namespace {

// The <PackageReference Include=...> elements anywhere below `node`, in file order (Update and
// Remove forms change references made elsewhere and declare none).
void ReadReferences(const pugi::xml_node& node, FileReading& reading) {
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    if (std::string_view(child.name()) == "PackageReference") {
      const std::string id(Trim(child.attribute("Include").value()));
      if (id.empty()) continue;
      std::string version(Trim(child.attribute("Version").value()));
      if (version.empty()) version = ChildText(child, "Version");
      reading.entries.push_back({"nuget:" + id, version});
      continue;
    }
    ReadReferences(child, reading);
  }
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
    reading.entries.push_back(
        {"nuget:" + id, std::string(Trim(package.attribute("version").value()))});
  }
  return reading;
}

Result<FileReading> ReadCsproj(std::string_view text) {
  pugi::xml_document doc;
  if (auto fault = LoadXml(text, doc)) return *fault;
  FileReading reading;
  reading.kind = "project file";
  ReadReferences(doc, reading);
  return reading;
}

}  // namespace orvex::pkg::deps
