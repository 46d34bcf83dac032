#pragma once

#include <string>
#include <string_view>

#include "platform/errors/error.h"
#include "platform/http/message.h"

namespace orvex::platform::http {

// The most redirects one request follows; one more fails it.
inline constexpr int kMaxRedirects = 10;

// Whether an answer with this status sends the client elsewhere: 301, 302, 303, 307 or 308.
bool IsRedirect(int status);

// The absolute URL a Location header points to, resolved against the URL that answered, its
// fragment dropped. Fails for a location that is not an http or https URL, or that holds
// control characters.
Result<std::string> ResolveLocation(std::string_view base, std::string_view location);

// Whether credentials given for `first` may go with a request to `next`: same scheme, same
// port, and the same host or one of its subdomains. Another port may be another service, and
// http would show them to anyone on the way.
bool MayCarryCredentials(std::string_view first, std::string_view next);

// The request that follows a redirect answer with `status` to `location` (already resolved):
// 301, 302 and 303 turn any method but GET and HEAD into a GET without a body, 307 and 308
// repeat method and body. Authorization and the cookies the request set itself stay only
// where MayCarryCredentials(first.url, location) allows; once dropped they do not come back.
Request RedirectRequest(const Request& first, const Request& current, int status,
                        std::string location);

}  // namespace orvex::platform::http
