#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvex::platform::http {

// Proxy settings from the environment. Each variable is read in upper case first, then in
// lower case, and the first one that is set and not empty is used: HTTP_PROXY/http_proxy for
// http URLs, HTTPS_PROXY/https_proxy for https URLs, NO_PROXY/no_proxy for the exceptions.
struct ProxyEnvironment {
  std::string httpProxy;
  std::string httpsProxy;
  std::string noProxy;

  // Reads the variables through `getenv` (the process environment when empty).
  static ProxyEnvironment FromEnvironment(
      const std::function<const char*(const char*)>& getenv = nullptr);
};

// The proxy to use for `url` ("" for a direct connection). Never proxied: "localhost" and
// loopback addresses, and hosts matched by the exception list, whose comma-separated entries
// are "*" (everything), a host name (that host and its subdomains), ".name" (subdomains only),
// an IP address or a CIDR block, each optionally with ":port" to match that port only.
// A proxy given without a scheme is taken as http://.
std::string ProxyFor(const ProxyEnvironment& env, std::string_view url);

// The user and password written in a proxy's address ("http://user:password@host:port"),
// percent-decoded. The user information ends at the last "@" of the address's authority, and
// the password starts after the first ":" in it. nullopt when the address names no user.
struct ProxyCredentials {
  std::string user;
  std::string password;
};
std::optional<ProxyCredentials> ProxyCredentialsOf(std::string_view proxy);

}  // namespace orvex::platform::http
