#pragma once

#include <string>
#include <vector>

#include "platform/errors/error.h"
#include "platform/json/value.h"
#include "platform/output/writer.h"

namespace orvex::pkg::threatactor {

// Prints a search answer on `out` as one table whose columns are the member names found in it.
// `query` is the search text as typed, shown in the heading. Never fails.
Status OutputPretty(platform::output::Writer& out, const platform::json::Value& results,
                    const std::string& query);

// The rows of an answer: an object is one row; a list gives its objects, skips its nulls and
// wraps any other element as {"value": element}; any other answer is {"value": answer}.
std::vector<platform::json::Value::Object> normalizeToRows(const platform::json::Value& results);

// Every member name of any row, once, in ascending byte order.
std::vector<std::string> unionKeys(const std::vector<platform::json::Value::Object>& rows);

// The text of one cell; a missing member is passed as nullptr.
std::string formatCell(const platform::json::Value* value);

}  // namespace orvex::pkg::threatactor
