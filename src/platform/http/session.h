#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/errors/error.h"
#include "platform/http/cookies.h"
#include "platform/http/message.h"
#include "platform/http/transport.h"

namespace orvex::platform::http {

// What every request of a run shares beyond the wire, over any transport:
// - every request carries "Accept-Encoding: gzip, deflate" unless it sets the header itself,
//   and the cookies of the run that match its URL (see cookies.h); the cookies set by every
//   answer, redirects included, are kept;
// - redirects are followed, at most kMaxRedirects, with the method and credential rules of
//   redirect.h;
// - gzip and deflate bodies are decoded (see decode.h);
// - no answer may hold more than `maxAnswer` bytes, as read or once inflated.
class Session {
 public:
  struct Options {
    size_t maxAnswer = kMaxAnswerBytes;
  };

  explicit Session(std::unique_ptr<Transport> transport);
  Session(std::unique_ptr<Transport> transport, Options options);

  // Sends the request and reads the whole answer. Any status is an answer. Fails only when
  // there is no usable answer, with "<Method> \"<URL>\": <cause>", the method written with
  // only its first letter in upper case and the URL of the request that failed. The answer's
  // `request` is the last request as it went to the transport.
  Result<Response> Do(const Request& request);

 private:
  std::unique_ptr<Transport> transport_;
  Options options_;
  CookieJar jar_;
};

// "Get" for "GET": the method as it leads a failure message.
std::string MethodWord(std::string_view method);

}  // namespace orvex::platform::http
