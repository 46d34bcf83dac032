#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/errors/error.h"
#include "platform/json/value.h"
#include "platform/output/writer.h"

namespace orvex::pkg::threatactor {

// The most cells a table of a search answer may have. Each cell an answer fills takes a member
// name and a value, so an answer within the value bound fills at most a quarter of this; a
// table larger still is mostly placeholders, from rows that each bring names of their own, and
// would take memory and time in rows times names.
inline constexpr size_t kMaxCells = size_t{1} << 24;

// Prints a search answer on `out` as one table whose columns are the member names found in it.
// `query` is the search text as typed, shown in the heading. Fails, before anything is printed,
// when the table would have more than kMaxCells cells.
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
