#include "pkg/deps/load_xml.h"

#include <string>

#include "pkg/deps/deps.h"

namespace orvex::pkg::deps {
namespace {

// Dependency files are a few elements deep; the readers walk the elements recursively.
constexpr size_t kMaxXmlDepth = 256;

// The first element nested deeper than kMaxXmlDepth, walked without recursion; a null node when
// there is none.
pugi::xml_node TooDeep(const pugi::xml_document& doc) {
  size_t depth = 0;  // of `node`, the document's own children at 1
  pugi::xml_node node = doc.first_child();
  if (node) depth = 1;
  while (node) {
    if (depth > kMaxXmlDepth && node.type() == pugi::node_element) return node;
    if (node.first_child()) {
      node = node.first_child();
      ++depth;
      continue;
    }
    while (node && !node.next_sibling()) {
      node = node.parent();
      --depth;
      if (depth == 0) return pugi::xml_node();  // back at the document
    }
    node = node.next_sibling();
  }
  return pugi::xml_node();
}

}  // namespace

Status LoadXml(std::string_view text, pugi::xml_document& doc) {
  const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
  if (!parsed) {
    return Error(PlaceOf(text, static_cast<size_t>(parsed.offset)) +
                 ": invalid XML: " + parsed.description());
  }
  if (const pugi::xml_node deep = TooDeep(doc)) {
    const ptrdiff_t offset = deep.offset_debug();
    const std::string reason =
        "elements nested deeper than " + std::to_string(kMaxXmlDepth) + " levels";
    if (offset < 0) return Error(reason);
    return Error(PlaceOf(text, static_cast<size_t>(offset)) + ": " + reason);
  }
  return std::nullopt;
}

std::string ChildText(const pugi::xml_node& node, const char* name) {
  return std::string(Trim(node.child(name).text().get()));
}

}  // namespace orvex::pkg::deps
