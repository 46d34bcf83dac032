#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

#include "platform/errors/error.h"

namespace orvex::pkg::deps {

// Parses a dependency file written in XML into `doc`; a fault comes back with its place.
Status LoadXml(std::string_view text, pugi::xml_document& doc);

// The trimmed text of a child element, or the empty text.
std::string ChildText(const pugi::xml_node& node, const char* name);

}  // namespace orvex::pkg::deps
