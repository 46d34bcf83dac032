#pragma once

#include <memory>

#include "platform/errors/error.h"
#include "platform/http/message.h"
#include "platform/http/proxy.h"
#include "platform/http/tls_roots.h"
#include "platform/http/transport.h"

namespace orvex::platform::http {

// The transport over libcurl: one request at a time over one kept-alive connection per host.
//
// Connection set-up limited to 30 s; TCP keep-alive probes after 30 s idle and every 30 s; a
// TLS handshake that has not finished 10 s after the TCP connection stood is given up (see
// handshake_limit.h: the bound may be overrun by up to about two seconds); no limit on the
// whole request; idle connections closed after 90 s; no retries; HTTP/2 when the server
// offers it during the TLS handshake; certificates always verified; proxies from the
// environment (see proxy.h).
class CurlTransport : public Transport {
 public:
  struct Options {
    ProxyEnvironment proxies;
    TrustedRoots roots = {};  // for the server and for an https proxy
  };

  explicit CurlTransport(Options options);
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  Result<Response> RoundTrip(const Request& request, size_t maxBody) override;
  bool LastFailureRefusedOrReset() const override;
  void Abandon(bool abandoned) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orvex::platform::http
