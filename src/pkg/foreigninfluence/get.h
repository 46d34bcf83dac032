#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pkg/config/context.h"
#include "pkg/handlers/foci.h"
#include "platform/errors/error.h"
#include "platform/json/value.h"

namespace orvex::pkg::foreigninfluence {

// Splits system:name at the first ":"; the system is kept as written and the name keeps any
// further colons. Text without a ":" fails with "package format should be 'system:name', got:
// <text>".
Result<handlers::PackageRequest> ParsePackage(const std::string& packageText);

// Asks the service about one package given as system:name. The answer is an object, or null
// when the service answered with nothing.
Result<platform::json::Value> GetSinglePackage(const config::Context& ctx,
                                               const std::string& packageText);

// The request body of a bulk lookup: compact JSON of the packages keyed by name (a later
// package with the same name replaces an earlier one), ended by a line feed.
std::string BulkRequestBody(const std::vector<handlers::PackageRequest>& packages);

// The bulk request keys packages by name alone, so a later text replaces an earlier one with the
// same name under another system. One line for each text of the list that is not asked for
// that way, in the order of the list: "npm:debug was not asked: pypi:debug has the same name;
// ask for it alone with `orvex get fi npm:debug`". Exact repeats, and systems that differ only
// in letter case, are asked for all the same and have no line. A text that holds anything that
// needs escaping is shown quoted.
std::vector<std::string> UnaskedPackages(const std::vector<handlers::PackageRequest>& packages);

// Appends `text` to `out` quoted as format::Quote quotes it, then `tail`, and empties `text`: a
// large text is let go as it is quoted, and the quoted form written once into room of its size,
// so that the two are never held in full beside a third copy.
void QuoteConsuming(std::string&& text, std::string& out, std::string_view tail = {});

// Asks the service about all packages in one request, even when there are none.
Result<platform::json::Value> GetBulkPackages(
    const config::Context& ctx, const std::vector<handlers::PackageRequest>& packages);

}  // namespace orvex::pkg::foreigninfluence
