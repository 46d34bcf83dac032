#pragma once

#include <string>
#include <string_view>

namespace orvex::platform::http {

// The pieces of an absolute URL that the transport needs.
struct UrlParts {
  std::string scheme;  // lower case
  std::string host;    // lower case, without brackets around an IPv6 address
  std::string port;    // "" when the URL names none
  std::string path;    // from the first "/" after the authority up to "?" or "#"
};

// Splits an absolute URL; returns false when it has no scheme or no authority.
bool SplitUrl(std::string_view url, UrlParts& out);

// Whether `host` is `parent` or one of its subdomains (IP addresses only match exactly).
bool IsDomainOrSubdomain(std::string_view host, std::string_view parent);

}  // namespace orvex::platform::http
