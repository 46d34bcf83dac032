#include "pkg/deps/load_xml.h"

#include <string>

#include "pkg/deps/deps.h"

namespace orvex::pkg::deps {

Status LoadXml(std::string_view text, pugi::xml_document& doc) {
  const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
  if (parsed) return std::nullopt;
  return Error(PlaceOf(text, static_cast<size_t>(parsed.offset)) +
               ": invalid XML: " + parsed.description());
}

std::string ChildText(const pugi::xml_node& node, const char* name) {
  return std::string(Trim(node.child(name).text().get()));
}

}  // namespace orvex::pkg::deps
