// CycloneDX in XML, spec versions 1.2 to 1.6: the package URL of every component, those nested
// inside components included; the component the bill describes (metadata/component) is left out.
#include <algorithm>
#include <string>
#include <vector>

#include "pkg/deps/load_xml.h"
#include "pkg/deps/readers.h"
#include "pkg/deps/sbom.h"
#include "platform/format/quote.h"

namespace orvex::pkg::deps {
namespace {

constexpr std::string_view kNamespace = "http://cyclonedx.org/schema/bom/";

}  // namespace

Result<FileReading> ReadCycloneDxXml(std::string_view text) {
  pugi::xml_document doc;
  if (auto fault = LoadXml(text, doc)) return *fault;
  const pugi::xml_node root = doc.document_element();
  // The elements of the CycloneDX namespace, whatever prefix the file gives it.
  const std::string_view rootName = root.name();
  const size_t colon = rootName.find(':');
  const std::string prefix(colon == std::string_view::npos ? "" : rootName.substr(0, colon + 1));
  const std::string xmlns = prefix.empty() ? "xmlns" : "xmlns:" + prefix.substr(0, colon);
  const std::string_view space = root.attribute(xmlns.c_str()).value();
  if (rootName.substr(prefix.size()) != "bom" || space.substr(0, kNamespace.size()) != kNamespace) {
    return Error("not a CycloneDX bill of materials: its root is not <bom> of the namespace " +
                 std::string(kNamespace) + "...");
  }
  const std::string_view version = space.substr(kNamespace.size());
  if (!IsCycloneDxVersion(version)) {
    return Error("unknown CycloneDX version " + platform::format::Quote(version) +
                 " (known: 1.2 to 1.6)");
  }
  const std::string component = prefix + "component";
  const std::string components = prefix + "components";
  const std::string name = prefix + "name";
  const std::string purlName = prefix + "purl";
  const std::string versionName = prefix + "version";

  // The product itself, should the list of components hold it too.
  const pugi::xml_node product = root.child((prefix + "metadata").c_str()).child(component.c_str());
  const std::string_view productRef = Trim(product.attribute("bom-ref").value());
  const std::string productPurl = product ? ChildText(product, purlName.c_str()) : "";

  SbomReading reading;
  // Depth first, in file order, without recursion however deep they nest.
  std::vector<pugi::xml_node> pending;
  const auto pushComponents = [&](const pugi::xml_node& holder) {
    const size_t at = pending.size();
    for (const pugi::xml_node& list : holder.children(components.c_str())) {
      for (const pugi::xml_node& item : list.children(component.c_str())) pending.push_back(item);
    }
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(at), pending.end());
  };
  pushComponents(root);
  while (!pending.empty()) {
    const pugi::xml_node node = pending.back();
    pending.pop_back();
    const std::string_view ref = Trim(node.attribute("bom-ref").value());
    const std::string purl = ChildText(node, purlName.c_str());
    const bool isProduct =
        (!productRef.empty() && ref == productRef) || (!productPurl.empty() && purl == productPurl);
    if (!isProduct) {
      // The place is worked out only when needed: it costs a pass over the text before it.
      const auto place = [&text, &node] {
        return PlaceOf(text, static_cast<size_t>(node.offset_debug()));
      };
      const std::string label = ChildText(node, name.c_str());
      if (auto e = reading.Add(purl, ChildText(node, versionName.c_str()), label)) {
        return Error(place() + ": " + e->message());
      }
    }
    pushComponents(node);
  }
  return reading.Finish("CycloneDX " + std::string(version) + " XML");
}

}  // namespace orvex::pkg::deps
