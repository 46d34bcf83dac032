#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "platform/errors/error.h"
#include "platform/json/value.h"

namespace orvex::pkg::deps {

// Parses a dependency file written in JSON; a fault is reported with its line and column where
// they can be found.
Result<platform::json::Value> ParseJsonFile(std::string_view text);

// The members of an object in the order the file writes them (parsed objects are otherwise
// read in byte order of their keys); nothing when the value is not an object.
std::vector<std::pair<std::string_view, platform::json::Value>> MembersInOrder(
    const platform::json::Value& object);

// A member's text, or the empty text when it is absent or not a text.
std::string_view TextOf(const platform::json::Value& object, std::string_view key);

}  // namespace orvex::pkg::deps
