// pom.xml: the declared dependencies, those of profiles too. Property references
// ("${slf4j.version}") are resolved from the file's <properties>, those of its parent poms on disk
// and the project's own coordinates (${project.version}, ${project.parent.groupId}). The entries
// of <dependencyManagement> fill in the versions of dependencies that name none and are not
// listed themselves; a dependency whose group or artifact cannot be resolved is left out with a
// warning.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pkg/deps/load_xml.h"
#include "pkg/deps/readers.h"
#include "platform/format/quote.h"

namespace orvex::pkg::deps {
namespace {

using platform::format::Quote;
using Properties = std::map<std::string, std::string, std::less<>>;

// The most parent poms read above a file; real chains are a few long.
constexpr size_t kMaxParents = 16;
// The most that property references may expand to in one file, all references together: a file
// whose properties double at every level would otherwise take all memory.
constexpr size_t kMaxExpandedBytes = size_t{16} << 20;
// The most properties that one property's value may be made of, one inside the other.
constexpr int kMaxReferenceDepth = 64;

// Coordinates as a pom writes them, property references unresolved.
struct Coordinates {
  std::string group;
  std::string artifact;
  std::string version;
};

Coordinates CoordinatesOf(const pugi::xml_node& node) {
  return {ChildText(node, "groupId"), ChildText(node, "artifactId"), ChildText(node, "version")};
}

// What a pom contributes to those below it and to itself.
struct Model {
  Coordinates own;
  Coordinates parent;
  bool hasParent = false;
  std::optional<std::string> relativePath;  // as written; absent means "../pom.xml"
  Properties properties;
  std::vector<Coordinates> managed;  // the entries of its dependency management, imports left out
  std::vector<std::string> imports;  // the BOMs it imports, as written: "group:artifact"
};

void ReadManaged(const pugi::xml_node& section, Model& model) {
  for (const pugi::xml_node& dep :
       section.child("dependencyManagement").child("dependencies").children("dependency")) {
    Coordinates managed = CoordinatesOf(dep);
    if (ChildText(dep, "scope") == "import") {
      model.imports.push_back(managed.group + ":" + managed.artifact);
      continue;
    }
    model.managed.push_back(std::move(managed));
  }
}

Model ModelOf(const pugi::xml_node& project) {
  Model model;
  model.own = CoordinatesOf(project);
  if (const pugi::xml_node parent = project.child("parent")) {
    model.hasParent = true;
    model.parent = CoordinatesOf(parent);
    if (const pugi::xml_node path = parent.child("relativePath")) {
      model.relativePath = std::string(Trim(path.text().get()));
    }
  }
  for (const pugi::xml_node& property : project.child("properties").children()) {
    if (property.type() != pugi::node_element) continue;
    model.properties.emplace(property.name(), Trim(property.text().get()));
  }
  ReadManaged(project, model);
  for (const pugi::xml_node& profile : project.child("profiles").children("profile")) {
    ReadManaged(profile, model);
  }
  return model;
}

// The group a pom's project belongs to: its own, else its parent's.
const std::string& GroupOf(const Model& model) {
  return model.own.group.empty() ? model.parent.group : model.own.group;
}

// The path of a pom's parent relative to the file being read, `at` being the pom's own such
// path ("" for the file itself). A <relativePath> naming a folder means the pom.xml in it.
std::string ParentPath(const std::string& at, const Model& model) {
  std::string path = model.relativePath.value_or("../pom.xml");
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (path.size() < 4 || path.compare(path.size() - 4, 4, ".xml") != 0) {
    path += path.back() == '/' ? "pom.xml" : "/pom.xml";
  }
  if (path.front() == '/' || (path.size() > 1 && path[1] == ':')) return path;
  const size_t slash = at.find_last_of('/');
  return slash == std::string::npos ? path : at.substr(0, slash + 1) + path;
}

// The parent poms of `child` that are on disk, nearest first. A parent that is not on disk,
// lies outside the project folder or is another project than the one named stops the chain
// with a note; one that cannot be read or parsed fails the file.
Result<std::vector<Model>> ReadParents(const Model& child, const ReadNearby& nearby,
                                       std::vector<std::string>& notes) {
  std::vector<Model> parents;
  std::set<std::string> seen;
  const Model* below = &child;
  std::string at;
  while (below->hasParent && !(below->relativePath && below->relativePath->empty())) {
    const std::string named = below->parent.group + ":" + below->parent.artifact;
    if (parents.size() == kMaxParents) {
      return Error("more than " + std::to_string(kMaxParents) + " parent poms in a chain");
    }
    at = ParentPath(at, *below);
    auto found = nearby(at);
    if (!found) return found.error();
    if (found->where == NearbyFile::Where::kOutside) {
      notes.push_back("parent " + named + " not read: " + found->shown +
                      " lies outside the project folder");
      break;
    }
    if (found->where == NearbyFile::Where::kMissing) {
      notes.push_back("parent " + named + " is not on disk at " + found->shown);
      break;
    }
    if (!seen.insert(found->shown).second) {
      return Error("the parent poms come back to " + found->shown);
    }
    pugi::xml_document doc;
    if (auto fault = LoadXml(found->text, doc)) {
      return Error("parent " + found->shown + ": " + fault->message());
    }
    const pugi::xml_node project = doc.child("project");
    if (!project) return Error("parent " + found->shown + ": the file has no <project> element");
    Model parent = ModelOf(project);
    if (GroupOf(parent) != below->parent.group || parent.own.artifact != below->parent.artifact) {
      notes.push_back("parent " + named + " is not on disk: " + found->shown + " is " +
                      GroupOf(parent) + ":" + parent.own.artifact);
      break;
    }
    parents.push_back(std::move(parent));
    below = &parents.back();
  }
  return parents;
}

// Replaces property references with their values, each property's value made once.
class Expander {
 public:
  explicit Expander(Properties properties) : properties_(std::move(properties)) {}

  enum class Outcome { kDone, kUnresolved, kTooLarge };

  // `text` with its references replaced, into `out`; on kUnresolved, `why` says which property
  // could not be resolved and why.
  Outcome Expand(std::string_view text, std::string& out, std::string& why, int depth = 0) {
    out.clear();
    size_t at = 0;
    while (at < text.size()) {
      const size_t start = text.find("${", at);
      const size_t end = start == std::string_view::npos ? start : text.find('}', start + 2);
      if (end == std::string_view::npos) break;  // no reference, or one left open: text
      out.append(text, at, start - at);
      const std::string* value = nullptr;
      const Outcome outcome = ValueOf(text.substr(start + 2, end - start - 2), value, why, depth);
      if (outcome != Outcome::kDone) return outcome;
      spent_ += value->size();
      if (spent_ > kMaxExpandedBytes) return Outcome::kTooLarge;
      out += *value;
      at = end + 1;
    }
    out.append(text, at);
    return Outcome::kDone;
  }

 private:
  struct Value {
    bool resolved;
    std::string text;  // the value, or why it could not be resolved
  };

  Outcome ValueOf(std::string_view name, const std::string*& value, std::string& why, int depth) {
    if (auto done = done_.find(name); done != done_.end()) {
      if (!done->second.resolved) {
        why = done->second.text;
        return Outcome::kUnresolved;
      }
      value = &done->second.text;
      return Outcome::kDone;
    }
    const auto raw = properties_.find(name);
    if (raw == properties_.end()) {
      why = "property " + Quote(name) + " is not defined";
      return Outcome::kUnresolved;
    }
    if (active_.count(raw->first) > 0) {
      why = "property " + Quote(name) + " is defined by itself";
      return Outcome::kUnresolved;
    }
    if (depth >= kMaxReferenceDepth) {
      why = "property " + Quote(name) + " is nested in more than " +
            std::to_string(kMaxReferenceDepth) + " others";
      return Outcome::kUnresolved;
    }
    active_.insert(raw->first);
    std::string expanded;
    const Outcome outcome = Expand(raw->second, expanded, why, depth + 1);
    active_.erase(raw->first);
    if (outcome == Outcome::kTooLarge) return outcome;
    Value& done = done_[raw->first];
    done.resolved = outcome == Outcome::kDone;
    done.text = done.resolved ? std::move(expanded) : why;
    value = &done.text;
    return outcome;
  }

  const Properties properties_;
  std::map<std::string, Value, std::less<>> done_;
  std::set<std::string, std::less<>> active_;  // being expanded
  size_t spent_ = 0;
};

Error TooLarge() {
  return Error("property references expand to more than " + std::to_string(kMaxExpandedBytes) +
               " bytes");
}

}  // namespace

Result<FileReading> ReadPom(std::string_view text, const ReadNearby& nearby) {
  pugi::xml_document doc;
  if (auto fault = LoadXml(text, doc)) return *fault;
  const pugi::xml_node project = doc.child("project");
  if (!project) return Error("the file has no <project> element");
  FileReading reading;
  reading.kind = "Maven project";
  const Model model = ModelOf(project);
  std::vector<Model> parents;
  if (nearby) {
    auto read = ReadParents(model, nearby, reading.notes);
    if (!read) return read.error();
    parents = std::move(*read);
  }

  // A pom's properties override those of the poms above it; the project's coordinates are
  // those of the file read, its group and version inherited when it names none.
  Properties properties = model.properties;
  for (const Model& parent : parents) {
    properties.insert(parent.properties.begin(), parent.properties.end());
  }
  properties["project.groupId"] = GroupOf(model);
  properties["project.artifactId"] = model.own.artifact;
  properties["project.version"] =
      model.own.version.empty() ? model.parent.version : model.own.version;
  if (model.hasParent) {
    properties["project.parent.groupId"] = model.parent.group;
    properties["project.parent.artifactId"] = model.parent.artifact;
    properties["project.parent.version"] = model.parent.version;
  }
  Expander expander(std::move(properties));

  // The versions that dependency management sets, a pom's own before those above it.
  std::map<std::string, std::string, std::less<>> managed;
  std::string group;
  std::string artifact;
  std::string version;
  std::string why;
  auto manage = [&](const Model& from) -> Status {
    for (const Coordinates& entry : from.managed) {
      Expander::Outcome outcome = expander.Expand(entry.group, group, why);
      if (outcome == Expander::Outcome::kDone) {
        outcome = expander.Expand(entry.artifact, artifact, why);
      }
      if (outcome == Expander::Outcome::kDone) {
        outcome = expander.Expand(entry.version, version, why);
      }
      if (outcome == Expander::Outcome::kTooLarge) return TooLarge();
      if (outcome == Expander::Outcome::kDone) managed.emplace(group + ":" + artifact, version);
    }
    for (const std::string& imported : from.imports) {
      reading.notes.push_back("the versions of " + imported + ", a BOM it imports, are not known");
    }
    return std::nullopt;
  };
  if (auto e = manage(model)) return *e;
  for (const Model& parent : parents) {
    if (auto e = manage(parent)) return *e;
  }

  auto readDependencies = [&](const pugi::xml_node& section) -> Status {
    for (const pugi::xml_node& dep : section.child("dependencies").children("dependency")) {
      const Coordinates raw = CoordinatesOf(dep);
      Expander::Outcome outcome = expander.Expand(raw.group, group, why);
      if (outcome == Expander::Outcome::kDone) {
        outcome = expander.Expand(raw.artifact, artifact, why);
      }
      if (outcome == Expander::Outcome::kTooLarge) return TooLarge();
      if (outcome == Expander::Outcome::kUnresolved) {
        reading.warnings.push_back("left out " + Quote(raw.group + ":" + raw.artifact) + ": " +
                                   why);
        continue;
      }
      if (group.empty() || artifact.empty()) {
        reading.warnings.push_back("left out a dependency without groupId or artifactId");
        continue;
      }
      const std::string package = "maven:" + group + ":" + artifact;
      outcome = expander.Expand(raw.version, version, why);
      if (outcome == Expander::Outcome::kTooLarge) return TooLarge();
      if (outcome == Expander::Outcome::kUnresolved) {
        reading.notes.push_back(package + ": version " + raw.version + " left out: " + why);
        version.clear();
      } else if (version.empty()) {
        const auto set = managed.find(std::string_view(package).substr(6));
        if (set != managed.end()) version = set->second;
      }
      reading.entries.push_back({package, version});
    }
    return std::nullopt;
  };
  if (auto e = readDependencies(project)) return *e;
  for (const pugi::xml_node& profile : project.child("profiles").children("profile")) {
    if (auto e = readDependencies(profile)) return *e;
  }
  return reading;
}

Result<FileReading> ReadPom(std::string_view text) {
  return ReadPom(text, ReadNearby());
}

}  // namespace orvex::pkg::deps
