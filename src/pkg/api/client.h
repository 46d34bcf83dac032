#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pkg/api/redact.h"
#include "pkg/api/retry.h"
#include "pkg/api/url.h"
#include "platform/errors/error.h"
#include "platform/http/message.h"
#include "platform/http/session.h"
#include "platform/http/transport.h"

namespace orvex::pkg::api {

class Ahead;
class ListAhead;

// A sending of a request that is sent again: what it brought and how long is waited before the
// next.
struct Retried {
  Result<platform::http::Response> outcome;
  Wait wait;
  int retry;  // 1 for the first retry
};

// The outcome of a request with the sendings before it that were retried.
struct Exchanged {
  std::vector<Retried> retried;
  Result<platform::http::Response> outcome;
};

// The service client: base URL, identifying headers and the debug trace over one HTTP session
// (which follows redirects, keeps cookies and decodes bodies over its transport).
class Client {
 public:
  // Where retries are told (a debug log line each); nowhere when empty.
  using RetryNote = std::function<void(std::string_view line)>;
  struct Settings {
    std::string baseUrl;  // trailing "/" removed
    std::string userAgent;
    std::string token;
    bool debug = false;  // trace every exchange that got an answer
    int parallel = 1;    // requests of a list that may be in flight at once
    int retries = 0;     // times a request may be sent again (see RetryWait)
    RetryNote retryNote;
  };
  // Where trace entries and trace problems go; standard error when empty.
  using TraceSink = std::function<void(std::string_view text)>;
  // How a retry waits, and the random numbers (from 0 up to 1) that spread the waits; tests
  // hand their own.
  using Sleeper = std::function<void(Wait)>;
  using Random = std::function<double()>;

  // `mask` hides the run's secrets in the trace and in error answers; without one, the token
  // and the password of the base URL are masked.
  Client(Settings settings, std::unique_ptr<platform::http::Session> session,
         TraceSink sink = nullptr, std::shared_ptr<const SecretMask> mask = nullptr,
         Sleeper sleep = nullptr, Random random = nullptr);

  const std::string& BaseUrl() const { return settings_.baseUrl; }
  // Masks the run's secrets in `text`.
  void Mask(std::string& text) const { mask_->Apply(text); }
  // Whether Mask would change `text`.
  bool ShowsSecret(std::string_view text) const { return mask_->Finds(text); }
  bool Debug() const { return settings_.debug; }
  int Parallel() const { return settings_.parallel; }

  // Forms the URL from the path and query (see url.h), adds the default headers that
  // `headers` does not set ("User-Agent", "Authorization: Bearer <token>"), sends the request
  // (again, as the retries allow) and traces the exchange. Fails when the URL cannot be formed
  // or no answer came. A request that a list sent ahead (see ahead.h) is not sent again: its
  // outcome is taken, and its retries told and traced now, as if it had been sent here.
  Result<platform::http::Response> Execute(std::string_view method, std::string_view path,
                                           const Query& query = {},
                                           std::optional<std::string> body = std::nullopt,
                                           platform::http::Headers headers = {});

  // The request that Execute sends for these.
  Result<platform::http::Request> Form(std::string_view method, std::string_view path,
                                       const Query& query = {},
                                       std::optional<std::string> body = std::nullopt,
                                       platform::http::Headers headers = {}) const;

  // Sends a formed request, and again as the retries allow, calling `onRetry` before each
  // wait. Traces and tells nothing. May be called from several threads at once. `pause`, when
  // given, waits instead of the client's sleeper; when it returns false the wait was cut short
  // and the outcome before it stands.
  Result<platform::http::Response> Exchange(const platform::http::Request& request,
                                            const std::function<void(Retried&&)>& onRetry,
                                            const std::function<bool(Wait)>& pause = nullptr);

 private:
  friend class Ahead;
  friend class ListAhead;
  void Trace(const platform::http::Response& response);
  // Tells a retry: traced when it got an answer, and a line to the retry note.
  void Tell(const platform::http::Request& request, const Retried& retried);

  Settings settings_;
  std::unique_ptr<platform::http::Session> session_;
  TraceSink sink_;
  std::shared_ptr<const SecretMask> mask_;
  Sleeper sleep_;
  Random random_;
  Ahead* ahead_ = nullptr;  // the list whose requests are sent ahead, while it is worked through
};

// "%s/%s (%s/%s)" of the build's name, version, build date and commit.
std::string UserAgent();

// How the client reaches the service. Left empty, it goes over libcurl with the proxies and
// trusted roots of the environment; tests hand a scripted transport and take the trace.
struct Connection {
  std::function<std::unique_ptr<platform::http::Transport>()> transport;
  platform::http::Session::Options session;
  Client::TraceSink trace;
  Client::Sleeper sleep;
  Client::Random random;
};

// How the client sends beyond the defaults: requests of a list in flight at once, retries, and
// where a retry is told.
struct Sending {
  int parallel = 1;
  int retries = 0;
  Client::RetryNote retryNote;
};

// Creates the run's client for the service at `serviceUrl` (a trailing "/" is dropped), with
// the build's User-Agent and the bearer `token`; `debug` traces every exchange. Fails when the
// trusted roots named by the environment cannot be read.
Result<std::shared_ptr<Client>> New(std::string_view serviceUrl, std::string token, bool debug,
                                    std::shared_ptr<const SecretMask> mask,
                                    const Connection& connection = {}, Sending sending = {});

}  // namespace orvex::pkg::api
