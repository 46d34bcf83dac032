// SPDX 2.2 and 2.3 in JSON: the package URL among each package's external references; the
// packages the document describes are left out.
#include <set>
#include <string>

#include "pkg/deps/json_file.h"
#include "pkg/deps/readers.h"
#include "pkg/deps/sbom.h"
#include "platform/json/writer.h"

namespace orvex::pkg::deps {

namespace json = platform::json;

Result<FileReading> ReadSpdxJson(std::string_view text) {
  auto parsed = ParseJsonFile(text);
  if (!parsed) return parsed.error();
  if (!parsed->is_object()) return Error("the file is not a JSON object");
  // A missing key gives a null pointer here, which is told apart from a version that is present
  // but unknown.
  const json::Value* version = parsed->find("spdxVersion");
  if (version == nullptr) return Error("not an SPDX document: it has no spdxVersion");
  if (!version->is_string() || !IsSpdxVersion(version->text())) {
    // The value is shown as JSON, since it may be a number or an object as well as a string; a
    // string keeps its quotes in the message.
    auto shown = json::EncodeCompact(*version);
    return Error("unknown SPDX version " + (shown.ok() ? *shown : std::string("?")) +
                 " (known: SPDX-2.2, SPDX-2.3)");
  }
  // What the document describes: named in documentDescribes, or by a relationship of the
  // document's own.
  std::string_view document = TextOf(*parsed, "SPDXID");
  if (document.empty()) document = "SPDXRef-DOCUMENT";
  // The set holds views, not copies, so the JSON values they come from must stay alive until the
  // packages have been read.
  std::set<std::string_view> described;
  const json::Value describes = parsed->member("documentDescribes");
  if (describes.is_list()) {
    for (const json::Value& id : describes.as_list()) {
      if (id.is_string()) described.insert(id.text());
    }
  }
  const json::Value relationships = parsed->member("relationships");
  if (relationships.is_list()) {
    for (const json::Value& relationship : relationships.as_list()) {
      const std::string_view type = TextOf(relationship, "relationshipType");
      const std::string_view from = TextOf(relationship, "spdxElementId");
      const std::string_view to = TextOf(relationship, "relatedSpdxElement");
      // Both directions say the same thing: the document DESCRIBES a package, or the package is
      // DESCRIBED_BY the document. Relationships between other elements leave nothing out.
      if (type == "DESCRIBES" && from == document) described.insert(to);
      if (type == "DESCRIBED_BY" && to == document) described.insert(from);
    }
  }

  SbomReading reading;
  const json::Value packages = parsed->member("packages");
  if (packages.is_list()) {
    const json::Value::List& list = packages.as_list();
    for (size_t i = 0; i < list.size(); ++i) {
      const json::Value& package = list[i];
      const std::string place = "packages[" + std::to_string(i) + "]";
      if (!package.is_object()) return Error(place + ": a package is not a JSON object");
      // This comes before the references are read, so a bad package URL in a described package is
      // not an error.
      if (described.count(TextOf(package, "SPDXID")) != 0) continue;
      const std::string_view label = TextOf(package, "name");
      const std::string_view version = TextOf(package, "versionInfo");
      // Tells a package with no purl reference from one that has some. Each purl reference is
      // added, so a package with two gives Add two calls.
      bool found = false;
      const json::Value refs = package.member("externalRefs");
      if (refs.is_list()) {
        const json::Value::List& refList = refs.as_list();
        for (size_t j = 0; j < refList.size(); ++j) {
          if (TextOf(refList[j], "referenceType") != "purl") continue;
          found = true;
          // The index counts all references, not just the purl ones, so that it leads to the right
          // element of the file: "packages[0].externalRefs[1]" when a cpe23Type reference comes
          // first.
          const std::string refPlace = place + ".externalRefs[" + std::to_string(j) + "]";
          if (auto e = reading.Add(TextOf(refList[j], "referenceLocator"), version, label)) {
            return Error(refPlace + ": " + e->message());
          }
        }
      }
      if (!found) {
        // The empty URL makes Add write a note with the package's name instead of an entry.
        if (auto e = reading.Add("", version, label)) return *e;
      }
    }
  }
  return reading.Finish(std::string(version->text().substr(0, 4)) + " " +
                        std::string(version->text().substr(5)) + " JSON");
}

}  // namespace orvex::pkg::deps
