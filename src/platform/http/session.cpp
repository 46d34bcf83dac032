/*
 * Carries one request to its final answer over a borrowed transport: it adds the cookies and
 * accepted encodings, follows redirects, keeps the cookies of each answer and decodes the last
 * body. One mutex guards the transport pool, the abandon flag and the cookie jar; it is not held
 * while a transport is on the wire, so exchanges can overlap and still share cookies. A transport
 * stays listed in lent_ from Borrow to GiveBack, which is how AbandonInProgress reaches the
 * exchanges that are running.
 */
#include "platform/http/session.h"

#include <algorithm>
#include <chrono>

#include "platform/http/decode.h"
#include "platform/http/redirect.h"
#include "platform/http/url_parts.h"

namespace orvex::platform::http {
namespace {

// The request as it goes to the transport: the accepted encodings and the run's cookies added.
Request OnTheWire(const Request& request, const CookieJar& jar) {
  Request wire = request;
  if (FindHeader(wire.headers, "Accept-Encoding") == nullptr) {
    wire.headers.push_back({"Accept-Encoding", "gzip, deflate"});
  }
  std::string cookies = jar.HeaderFor(wire.url, CookieJar::Clock::now());
  if (!cookies.empty()) {
    auto own = std::find_if(wire.headers.begin(), wire.headers.end(),
                            [](const Header& h) { return SameName(h.name, "Cookie"); });
    // The request's own cookies come first and share one header with the run's: "own=1" and a
    // stored "sid=1" go out as "own=1; sid=1".
    if (own != wire.headers.end()) {
      own->value += "; " + cookies;
    } else {
      wire.headers.push_back({"Cookie", std::move(cookies)});
    }
  }
  return wire;
}

SentRequest AsSent(const Request& wire, const std::string& protocol) {
  UrlParts parts;
  SplitUrl(wire.url, parts);
  return SentRequest{
      wire.method, wire.url,     parts.port.empty() ? parts.host : parts.host + ":" + parts.port,
      protocol,    wire.headers, wire.body};
}

}  // namespace

std::string MethodWord(std::string_view method) {
  std::string out;
  for (size_t i = 0; i < method.size(); ++i) {
    char c = method[i];
    // 32 is the distance between the two cases in ASCII; other bytes pass unchanged.
    if (i == 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (i > 0 && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    out.push_back(c);
  }
  return out;
}

Session::Session(std::unique_ptr<Transport> transport) : Session(std::move(transport), Options{}) {}

Session::Session(std::unique_ptr<Transport> transport, Options options) : options_(options) {
  idle_.push_back(std::move(transport));
}

Session::Session(TransportFactory factory, Options options)
    : factory_(std::move(factory)), options_(options) {
  idle_.push_back(factory_());
}

std::unique_ptr<Transport> Session::Borrow() {
  std::unique_lock lock(mutex_);
  std::unique_ptr<Transport> transport;
  // The factory runs unlocked, so making a transport does not hold up other exchanges. Without a
  // factory, the wait lasts until GiveBack returns one.
  if (idle_.empty() && factory_) {
    lock.unlock();
    transport = factory_();
    lock.lock();
  } else {
    returned_.wait(lock, [this] { return !idle_.empty(); });
    transport = std::move(idle_.back());
    idle_.pop_back();
  }
  lent_.push_back(transport.get());
  // Passed on whether true or false, under the same lock as the listing: Resume tells no transport
  // itself, so a reused one learns here that the abandoning is over.
  transport->Abandon(abandoning_);
  return transport;
}

void Session::GiveBack(std::unique_ptr<Transport> transport) {
  {
    std::lock_guard lock(mutex_);
    std::erase(lent_, transport.get());
    idle_.push_back(std::move(transport));
  }
  // Notified after the lock is released, so the woken thread can take it at once.
  returned_.notify_one();
}

void Session::AbandonInProgress() {
  std::lock_guard lock(mutex_);
  abandoning_ = true;
  for (Transport* transport : lent_) transport->Abandon(true);
}

void Session::Resume() {
  std::lock_guard lock(mutex_);
  abandoning_ = false;
}

Result<Response> Session::Do(const Request& request, bool* refusedOrReset) {
  if (refusedOrReset != nullptr) *refusedOrReset = false;
  auto start = std::chrono::steady_clock::now();
  Request current = request;
  // Holds `current` by reference, so the message names the hop that failed, but with the method of
  // the first request.
  auto fail = [&](const std::string& cause) {
    return Error(MethodWord(request.method) + " \"" + current.url + "\": " + cause);
  };
  UrlParts target;
  // Checked before Borrow, so a bad URL fails without waiting for a transport.
  if (!SplitUrl(current.url, target) || (target.scheme != "http" && target.scheme != "https")) {
    size_t colon = current.url.find(':');
    std::string scheme = colon == std::string::npos ? "" : current.url.substr(0, colon);
    // Text with a slash before the colon, as in "/a:b", is a path and no scheme.
    if (scheme.find('/') != std::string::npos) scheme.clear();
    return fail("unsupported protocol scheme \"" + scheme + "\"");
  }
  // The transport goes back when the exchange ends, whichever way.
  struct Lent {
    Session* session;
    std::unique_ptr<Transport> transport;
    ~Lent() { session->GiveBack(std::move(transport)); }
  } lent{this, Borrow()};
  Transport& transport = *lent.transport;
  for (int redirects = 0;; ++redirects) {
    bool abandoned = false;
    // The flag is read again before each hop, so a chain of redirects stops between two requests.
    // The lock ends before RoundTrip; held longer, it would block AbandonInProgress.
    Request wire = [&] {
      std::lock_guard lock(mutex_);
      abandoned = abandoning_;
      return OnTheWire(current, jar_);
    }();
    if (abandoned) return fail("abandoned");
    Result<Response> answer = transport.RoundTrip(wire, options_.maxAnswer);
    if (!answer.ok()) {
      // Asked while the transport is still lent: once given back, another exchange could change
      // its last failure.
      if (refusedOrReset != nullptr) *refusedOrReset = transport.LastFailureRefusedOrReset();
      return fail(answer.error().message());
    }
    Response& r = *answer;
    {
      // Stored before the redirect is looked at, so the next hop already carries these cookies.
      std::lock_guard lock(mutex_);
      jar_.Store(wire.url, r.headers, CookieJar::Clock::now());
    }
    const std::string* location = FindHeader(r.headers, "Location");
    if (IsRedirect(r.status) && location != nullptr && !location->empty()) {
      // Counts the redirects already followed: with a limit of 10, the eleventh request may still
      // be sent, but its answer may not redirect again.
      if (redirects == kMaxRedirects) {
        return fail("stopped after " + std::to_string(kMaxRedirects) + " redirects");
      }
      Result<std::string> next = ResolveLocation(current.url, *location);
      if (!next.ok()) return fail(next.error().message());
      current = RedirectRequest(request, current, r.status, std::move(next).value());
      continue;
    }
    // A Status that holds something is a failure. Only the final answer gets here; bodies of
    // followed redirects are dropped undecoded.
    if (Status decoded = DecodeContent(r, options_.maxAnswer)) return fail(decoded->message());
    r.url = wire.url;
    r.originalUrl = request.url;
    r.request = AsSent(wire, r.protocol);
    r.receivedAt = std::chrono::system_clock::now();
    // Measured from the start of Do, so it includes the wait for a transport and all redirects.
    r.duration = std::chrono::steady_clock::now() - start;
    return answer;
  }
}

}  // namespace orvex::platform::http
