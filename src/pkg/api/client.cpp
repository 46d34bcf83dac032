/*
 * Sends requests to one service and reports what happened to them. Execute forms a request, takes
 * its outcome from requests made ahead if one is ready, and otherwise runs it through Exchange,
 * which repeats it while RetryWait names a wait. Attempts that are sent again go to Tell, for the
 * trace and the retry note, while the last outcome goes back to the caller. Text for the trace
 * sink or the note is masked first. New builds a client from the environment, or from the
 * connection it is given.
 */
#include "pkg/api/client.h"

#include <chrono>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "pkg/api/ahead.h"
#include "pkg/api/trace.h"
#include "pkg/build/build.h"
#include "platform/http/system_transport.h"
#include "platform/output/writer.h"

namespace orvex::pkg::api {
namespace {

namespace http = platform::http;

void ToStderr(std::string_view text) {
  platform::output::Stderr().Write(text);
}

void SleepFor(Wait wait) {
  std::this_thread::sleep_for(wait);
}

// From 0 up to 1; several threads may ask at once.
double RandomUnit() {
  // Initialising the statics is thread-safe by the language, but drawing a number changes the
  // engine, so the lock covers each draw.
  static std::mutex mutex;
  static std::mt19937_64 engine{std::random_device{}()};
  std::lock_guard lock(mutex);
  return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

// "0.5s", "1.25s", "3s".
std::string WaitText(Wait wait) {
  // Waits count milliseconds. For 1250 the whole part is "1"; adding 1000 to the remaining 250
  // keeps leading zeros, so "1250" loses its first digit and then its trailing zero, giving
  // "1.25s". In the same way 50 becomes "0.05s". The stripping loop stops because the remainder is
  // not zero.
  std::string text = std::to_string(wait.count() / 1000);
  if (long long ms = wait.count() % 1000; ms != 0) {
    std::string fraction = std::to_string(1000 + ms).substr(1);
    while (fraction.back() == '0') fraction.pop_back();
    text += "." + fraction;
  }
  return text + "s";
}

}  // namespace

Client::Client(Settings settings, std::unique_ptr<http::Session> session, TraceSink sink,
               std::shared_ptr<const SecretMask> mask, Sleeper sleep, Random random)
    : settings_(std::move(settings)),
      session_(std::move(session)),
      sink_(std::move(sink)),
      mask_(std::move(mask)),
      sleep_(std::move(sleep)),
      random_(std::move(random)) {
  // An argument left empty gets its default here, so the other methods can call these without
  // checking. The mask is built from settings_, as the parameter has been moved from by now.
  if (!sink_) sink_ = ToStderr;
  if (!mask_) mask_ = std::make_shared<const SecretMask>(settings_.token, settings_.baseUrl);
  if (!sleep_) sleep_ = SleepFor;
  if (!random_) random_ = RandomUnit;
}

Result<http::Response> Client::Execute(std::string_view method, std::string_view path,
                                       const Query& query, std::optional<std::string> body,
                                       http::Headers headers) {
  Result<http::Request> request = Form(method, path, query, std::move(body), std::move(headers));
  if (!request.ok()) return request.error();
  if (ahead_ != nullptr) {
    // Retries of a request made ahead were not reported when they happened. They are told now, in
    // order and before the final answer is traced, so the output reads as if the request had been
    // sent here.
    if (std::optional<Exchanged> ready = ahead_->Take(*request)) {
      for (const Retried& r : ready->retried) Tell(*request, r);
      if (ready->outcome.ok() && settings_.debug) Trace(*ready->outcome);
      return std::move(ready->outcome);
    }
  }
  Result<http::Response> response = Exchange(*request, [&](Retried&& r) { Tell(*request, r); });
  if (response.ok() && settings_.debug) Trace(*response);
  return response;
}

Result<http::Request> Client::Form(std::string_view method, std::string_view path,
                                   const Query& query, std::optional<std::string> body,
                                   http::Headers headers) const {
  Result<std::string> url = FormUrl(settings_.baseUrl, path, query);
  if (!url.ok()) return url.error();
  http::Request request;
  request.method = std::string(method);
  request.url = std::move(url).value();
  request.body = std::move(body);
  request.headers = std::move(headers);
  // A header given by the caller wins; the client's own is added only where that name is absent.
  if (!http::FindHeader(request.headers, "User-Agent")) {
    request.headers.push_back({"User-Agent", settings_.userAgent});
  }
  if (!http::FindHeader(request.headers, "Authorization")) {
    request.headers.push_back({"Authorization", "Bearer " + settings_.token});
  }
  return request;
}

// Returns the first outcome that is not to be retried. With a `pause`, that function does the
// waiting and may refuse, which ends the loop; without one, the client sleeps itself.
Result<http::Response> Client::Exchange(const http::Request& request,
                                        const std::function<void(Retried&&)>& onRetry,
                                        const std::function<bool(Wait)>& pause) {
  for (int retried = 0;; ++retried) {
    bool refusedOrReset = false;
    Result<http::Response> outcome = session_->Do(request, &refusedOrReset);
    // Without retries this leaves before a random number is drawn or a wait worked out.
    if (settings_.retries == 0) return outcome;
    std::optional<Wait> wait = RetryWait(Sent{&outcome, refusedOrReset}, retried, settings_.retries,
                                         std::chrono::system_clock::now(), random_());
    if (!wait) return outcome;
    if (pause) {
      // The outcome moves into the record before the pause, so a refusal has to return it from
      // there. onRetry runs only once the pause has agreed, so an attempt is either reported as
      // retried or returned, not both.
      Retried r{std::move(outcome), *wait, retried + 1};
      if (!pause(*wait)) return std::move(r.outcome);
      onRetry(std::move(r));
      continue;
    }
    // Here the report comes before the sleep, so the user learns of the wait while it lasts.
    onRetry(Retried{std::move(outcome), *wait, retried + 1});
    sleep_(*wait);
  }
}

void Client::Tell(const http::Request& request, const Retried& retried) {
  std::string what;
  if (retried.outcome.ok()) {
    if (settings_.debug) Trace(*retried.outcome);
    what = http::MethodWord(request.method) + " \"" + request.url +
           "\": " + retried.outcome->StatusLine();
  } else {
    what = retried.outcome.error().message();
  }
  // The trace above does not depend on the note, so debug output still shows the failed attempt
  // when no note is wanted.
  if (!settings_.retryNote) return;
  std::string line = "sending again in " + WaitText(retried.wait) + " (retry " +
                     std::to_string(retried.retry) + " of " + std::to_string(settings_.retries) +
                     "): " + what;
  // The whole line is masked, since the URL or the error's message may contain a secret.
  Mask(line);
  settings_.retryNote(line);
}

void Client::Trace(const http::Response& response) {
  std::vector<std::string> problems;
  auto now = std::chrono::system_clock::now();
  std::string entry = FormatTrace(response, now, &problems);
  // Problems met while formatting go out before the entry they concern, with the same time.
  for (const auto& p : problems) {
    std::string line = TraceTime(now) + " " + std::string(kTraceTag) + " ERROR " + p + "\n";
    Mask(line);
    sink_(line);
  }
  Mask(entry);
  sink_(entry);
}

std::string UserAgent() {
  build::AppInfo app = build::App();
  return app.Name + "/" + app.Version + " (" + app.BuildDate + "/" + app.GitCommit + ")";
}

Result<std::shared_ptr<Client>> New(std::string_view serviceUrl, std::string token, bool debug,
                                    std::shared_ptr<const SecretMask> mask,
                                    const Connection& connection, Sending sending) {
  std::string base(serviceUrl);
  while (!base.empty() && base.back() == '/') base.pop_back();
  http::Session::TransportFactory transport = connection.transport;
  if (!transport) {
    // The environment is read only when no transport is given; if the trusted roots cannot be
    // read, no client is made.
    auto roots = http::TrustedRoots::FromEnvironment();
    if (!roots.ok()) return roots.error();
    // The lambda holds its own copies, so every transport it makes, however late, uses the
    // settings read here.
    transport = [proxies = http::ProxyEnvironment::FromEnvironment(), roots = *roots] {
      return http::NewSystemTransport(proxies, roots);
    };
  }
  // One transport, so one connection, unless a list may have several requests in flight.
  std::unique_ptr<http::Session> session =
      sending.parallel > 1
          ? std::make_unique<http::Session>(std::move(transport), connection.session)
          : std::make_unique<http::Session>(transport(), connection.session);
  // An empty trace, mask, sleep or random is passed on as it is, and the constructor fills it in.
  return std::make_shared<Client>(
      Client::Settings{std::move(base), UserAgent(), std::move(token), debug, sending.parallel,
                       sending.retries, std::move(sending.retryNote)},
      std::move(session), connection.trace, std::move(mask), connection.sleep, connection.random);
}

}  // namespace orvex::pkg::api
