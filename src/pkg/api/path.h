#pragma once

#include <string>
#include <string_view>

#include "platform/errors/error.h"

namespace orvex::pkg::api {

// An identifier as it is placed into a request path: slashes stay path separators, "?" and
// "#" are percent-encoded so that they never start a query or a fragment, and everything else
// is kept as typed. An identifier with a "." or ".." path segment (also when written with
// percent escapes) would climb out of its place in the path and is refused.
Result<std::string> PathPart(std::string_view identifier);

}  // namespace orvex::pkg::api
