#pragma once

#include <memory>

#include "platform/http/proxy.h"
#include "platform/http/tls_roots.h"
#include "platform/http/transport.h"

namespace orvex::platform::http {

// The system's transport (libcurl, or WinHTTP on Windows), with proxies from the environment
// and the trusted roots to check servers against.
std::unique_ptr<Transport> NewSystemTransport(ProxyEnvironment proxies, TrustedRoots roots);

}  // namespace orvex::platform::http
