#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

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
//
// Do may be called from several threads at once: each exchange takes a transport of its own
// (one that another exchange has finished with, or a new one from the factory), and every
// request carries the cookies stored when it is sent.
class Session {
 public:
  struct Options {
    size_t maxAnswer = kMaxAnswerBytes;
  };
  using TransportFactory = std::function<std::unique_ptr<Transport>()>;

  // Over this one transport: exchanges that overlap wait for it in turn.
  explicit Session(std::unique_ptr<Transport> transport);
  Session(std::unique_ptr<Transport> transport, Options options);
  // Over transports made by `factory` as exchanges overlap: the first at once.
  Session(TransportFactory factory, Options options);

  // Sends the request and reads the whole answer. Any status is an answer. Fails only when
  // there is no usable answer, with "<Method> \"<URL>\": <cause>", the method written with
  // only its first letter in upper case and the URL of the request that failed. The answer's
  // `request` is the last request as it went to the transport. On failure `*refusedOrReset`
  // (when given) tells whether the transport found the connection refused, or reset before
  // the answer began (see Transport::LastFailureRefusedOrReset).
  Result<Response> Do(const Request& request, bool* refusedOrReset = nullptr);

  // Called from another thread: the exchanges in progress fail soon, as their transports
  // allow (see Transport::Abandon), and so do those begun after, until Resume.
  void AbandonInProgress();
  void Resume();

 private:
  std::unique_ptr<Transport> Borrow();
  void GiveBack(std::unique_ptr<Transport> transport);

  TransportFactory factory_;
  Options options_;
  std::mutex mutex_;  // guards idle_, lent_, abandoning_ and jar_
  std::condition_variable returned_;
  std::vector<std::unique_ptr<Transport>> idle_;
  std::vector<Transport*> lent_;
  bool abandoning_ = false;
  CookieJar jar_;
};

// "Get" for "GET": the method as it leads a failure message.
std::string MethodWord(std::string_view method);

}  // namespace orvex::platform::http
