// pom.xml: the declared dependencies (also those of dependency management and profiles). A
// property reference ("${slf4j.version}") is resolved from the file's own <properties>; a
// dependency whose group or artifact cannot be resolved is left out with a note.
#include <map>
#include <string>

#include "pkg/deps/load_xml.h"
#include "pkg/deps/readers.h"

namespace orvex::pkg::deps {
namespace {

using Properties = std::map<std::string, std::string, std::less<>>;

// The text with its property references replaced; false when one names no property. References
// inside property values are resolved too, to a bounded depth.
bool Resolve(std::string text, const Properties& properties, std::string& out) {
  for (int round = 0; round < 10; ++round) {
    const size_t start = text.find("${");
    if (start == std::string::npos) {
      out = std::move(text);
      return true;
    }
    const size_t end = text.find('}', start);
    if (end == std::string::npos) return false;
    const auto found = properties.find(std::string_view(text).substr(start + 2, end - start - 2));
    if (found == properties.end()) return false;
    text.replace(start, end - start + 1, found->second);
  }
  return false;
}

void ReadDependencies(const pugi::xml_node& list, const Properties& properties,
                      FileReading& reading) {
  for (const pugi::xml_node& dep : list.children("dependency")) {
    std::string group;
    std::string artifact;
    const std::string rawGroup = ChildText(dep, "groupId");
    const std::string rawArtifact = ChildText(dep, "artifactId");
    if (!Resolve(rawGroup, properties, group) || !Resolve(rawArtifact, properties, artifact)) {
      reading.notes.push_back("skipped " + rawGroup + ":" + rawArtifact +
                              ": a property it names is not among the file's properties");
      continue;
    }
    if (group.empty() || artifact.empty()) {
      reading.notes.push_back("skipped a dependency without groupId or artifactId");
      continue;
    }
    std::string version;
    const std::string rawVersion = ChildText(dep, "version");
    if (!Resolve(rawVersion, properties, version)) {
      reading.notes.push_back(group + ":" + artifact + ": version " + rawVersion +
                              " names a property that is not among the file's properties");
      version.clear();
    }
    reading.entries.push_back({"maven:" + group + ":" + artifact, version});
  }
}

// The dependencies of a project or of a profile, those of dependency management after them.
void ReadSection(const pugi::xml_node& section, const Properties& properties,
                 FileReading& reading) {
  ReadDependencies(section.child("dependencies"), properties, reading);
  ReadDependencies(section.child("dependencyManagement").child("dependencies"), properties,
                   reading);
}

}  // namespace

Result<FileReading> ReadPom(std::string_view text) {
  pugi::xml_document doc;
  if (auto fault = LoadXml(text, doc)) return *fault;
  const pugi::xml_node project = doc.child("project");
  if (!project) return Error("the file has no <project> element");
  Properties properties;
  for (const pugi::xml_node& property : project.child("properties").children()) {
    if (property.type() != pugi::node_element) continue;
    properties.emplace(property.name(), Trim(property.text().get()));
  }
  FileReading reading;
  reading.kind = "Maven project";
  ReadSection(project, properties, reading);
  for (const pugi::xml_node& profile : project.child("profiles").children("profile")) {
    ReadSection(profile, properties, reading);
  }
  return reading;
}

}  // namespace orvex::pkg::deps
