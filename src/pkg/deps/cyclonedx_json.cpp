// CycloneDX in JSON, spec versions 1.2 to 1.6: the package URL of every component, those nested
// inside components included; the component the bill describes (metadata.component) is left out.
#include <string>
#include <utility>
#include <vector>

#include "pkg/deps/json_file.h"
#include "pkg/deps/readers.h"
#include "pkg/deps/sbom.h"
#include "platform/json/writer.h"

namespace orvex::pkg::deps {

namespace json = platform::json;

Result<FileReading> ReadCycloneDxJson(std::string_view text) {
  auto parsed = ParseJsonFile(text);
  if (!parsed) return parsed.error();
  if (!parsed->is_object()) return Error("the file is not a JSON object");
  if (TextOf(*parsed, "bomFormat") != "CycloneDX") {
    return Error("not a CycloneDX bill of materials: its \"bomFormat\" is not \"CycloneDX\"");
  }
  const json::Value* version = parsed->find("specVersion");
  if (version == nullptr) return Error("the bill of materials has no specVersion");
  if (!version->is_string() || !IsCycloneDxVersion(version->text())) {
    auto shown = json::EncodeCompact(*version);
    return Error("unknown CycloneDX version " + (shown.ok() ? *shown : std::string("?")) +
                 " (known: 1.2 to 1.6)");
  }
  // The product itself, should the list of components hold it too.
  const json::Value product = parsed->member("metadata").member("component");
  const std::string_view productRef = TextOf(product, "bom-ref");
  const std::string_view productPurl = TextOf(product, "purl");

  SbomReading reading;
  // Depth first, in file order: a component, then those nested inside it.
  std::vector<std::pair<json::Value, std::string>> pending;
  const auto pushComponents = [&pending](const json::Value& holder, const std::string& place) {
    const json::Value list = holder.member("components");
    if (!list.is_list()) return;
    const json::Value::List& items = list.as_list();
    for (size_t i = items.size(); i-- > 0;) {
      pending.emplace_back(items[i], place + "components[" + std::to_string(i) + "]");
    }
  };
  pushComponents(*parsed, "");
  while (!pending.empty()) {
    auto [component, place] = std::move(pending.back());
    pending.pop_back();
    if (!component.is_object()) return Error(place + ": a component is not a JSON object");
    const std::string_view ref = TextOf(component, "bom-ref");
    const std::string_view purl = TextOf(component, "purl");
    const bool isProduct =
        (!productRef.empty() && ref == productRef) || (!productPurl.empty() && purl == productPurl);
    if (!isProduct) {
      if (auto e = reading.Add(purl, TextOf(component, "version"), TextOf(component, "name"))) {
        return Error(place + ": " + e->message());
      }
    }
    pushComponents(component, place + ".");
  }
  return reading.Finish("CycloneDX " + std::string(version->text()) + " JSON");
}

}  // namespace orvex::pkg::deps
