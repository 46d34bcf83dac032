#pragma once

#include <memory>

#include "platform/errors/error.h"
#include "platform/http/message.h"
#include "platform/http/proxy.h"
#include "platform/http/tls_roots.h"

namespace orvex::platform::http {

// An HTTP client that sends one request at a time over one kept-alive connection per host and
// keeps a cookie store in memory for its lifetime.
//
// Transport: connection set-up limited to 30 s; TCP keep-alive probes after 30 s idle and
// every 30 s; a TLS handshake that has not finished 10 s after the TCP connection stood is
// given up (see handshake_limit.h: the bound may be overrun by up to about two seconds); no
// limit on the whole request; idle connections closed after 90 s; no retries;
// HTTP/2 when the server offers it during the TLS handshake; certificates always verified;
// proxies from the environment (see proxy.h).
//
// Every request carries "Accept-Encoding: gzip, deflate" unless it sets the header itself;
// gzip and deflate bodies are decoded (see decode.h). Redirects (301, 302, 303, 307, 308) are
// followed, at most 10: 301, 302 and 303 turn any method but GET and HEAD into a GET without a
// body, 307 and 308 repeat method and body. Authorization (and a Cookie header the request set
// itself) goes only to the first request's host or its subdomains, and never over plain http
// once the first request used https.
class Client {
 public:
  struct Options {
    ProxyEnvironment proxies;
    TrustedRoots roots = {};  // for the server and for an https proxy
  };

  explicit Client(Options options);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Sends the request and reads the whole answer. Any status is an answer. Fails only when
  // there is no usable answer, with "<Method> \"<URL>\": <cause>", the method written with
  // only its first letter in upper case.
  Result<Response> Do(const Request& request);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// "Get" for "GET": the method as it leads a failure message.
std::string MethodWord(std::string_view method);

// The next request after a redirect answer with `status` and `location`, already resolved
// against `current.url`; `first` is the request that started the chain.
Request RedirectRequest(const Request& first, const Request& current, int status,
                        std::string location);

}  // namespace orvex::platform::http
