#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/errors/error.h"

namespace orvex::pkg::api {

// Query parameters as the caller gives them; a name may repeat.
using Query = std::vector<std::pair<std::string, std::string>>;

// The URL a request goes to, from the base URL (trailing "/" already removed) and a path:
// - the path is read as a URL reference; a malformed one fails with
//   "parse \"<path>\": <what is wrong>";
// - a reference with a scheme is used unchanged;
// - otherwise it is written back in normal form (characters that may not stand in a path
//   percent-encoded, "?" starting the query, a "#" fragment dropped), given a leading "/" and
//   appended to the base; the joined URL is checked again;
// - query parameters are form-encoded, sorted by name, and attached after "&" when the URL
//   already has a query.
// The fragment is never part of the result.
Result<std::string> FormUrl(std::string_view base, std::string_view path, const Query& query);

// "a=1&b=x+y": names sorted (the order of repeated names kept), names and values form-encoded.
std::string EncodeQuery(const Query& query);

// The form encoding of one name or value: space as "+", every byte but ASCII letters, digits,
// "-", "_", ".", "~" as %XX in upper case.
std::string FormEscape(std::string_view s);

}  // namespace orvex::pkg::api
