/*
 * Makes CurlTransport the system's transport, moving the proxy settings and trusted roots into its
 * options.
 */
#include "platform/http/curl_transport.h"
#include "platform/http/system_transport.h"

namespace orvex::platform::http {

std::unique_ptr<Transport> NewSystemTransport(ProxyEnvironment proxies, TrustedRoots roots) {
  return std::make_unique<CurlTransport>(
      CurlTransport::Options{std::move(proxies), std::move(roots)});
}

}  // namespace orvex::platform::http
