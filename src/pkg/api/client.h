#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pkg/api/redact.h"
#include "pkg/api/url.h"
#include "platform/errors/error.h"
#include "platform/http/message.h"
#include "platform/http/session.h"
#include "platform/http/transport.h"

namespace orvex::pkg::api {

// The service client: base URL, identifying headers and the debug trace over one HTTP session
// (which follows redirects, keeps cookies and decodes bodies over its transport).
class Client {
 public:
  struct Settings {
    std::string baseUrl;  // trailing "/" removed
    std::string userAgent;
    std::string token;
    bool debug = false;  // trace every exchange that got an answer
  };
  // Where trace entries and trace problems go; standard error when empty.
  using TraceSink = std::function<void(std::string_view text)>;

  // `mask` hides the run's secrets in the trace and in error answers; without one, the token
  // and the password of the base URL are masked.
  Client(Settings settings, std::unique_ptr<platform::http::Session> session,
         TraceSink sink = nullptr, std::shared_ptr<const SecretMask> mask = nullptr);

  const std::string& BaseUrl() const { return settings_.baseUrl; }
  // Masks the run's secrets in `text`.
  void Mask(std::string& text) const { mask_->Apply(text); }
  // Whether Mask would change `text`.
  bool ShowsSecret(std::string_view text) const { return mask_->Finds(text); }
  bool Debug() const { return settings_.debug; }

  // Forms the URL from the path and query (see url.h), adds the default headers that
  // `headers` does not set ("User-Agent", "Authorization: Bearer <token>"), sends the request
  // and traces the exchange. Fails when the URL cannot be formed or no answer came.
  Result<platform::http::Response> Execute(std::string_view method, std::string_view path,
                                           const Query& query = {},
                                           std::optional<std::string> body = std::nullopt,
                                           platform::http::Headers headers = {});

 private:
  void Trace(const platform::http::Response& response);

  Settings settings_;
  std::unique_ptr<platform::http::Session> session_;
  TraceSink sink_;
  std::shared_ptr<const SecretMask> mask_;
};

// "%s/%s (%s/%s)" of the build's name, version, build date and commit.
std::string UserAgent();

// How the client reaches the service. Left empty, it goes over libcurl with the proxies and
// trusted roots of the environment; tests hand a scripted transport and take the trace.
struct Connection {
  std::function<std::unique_ptr<platform::http::Transport>()> transport;
  platform::http::Session::Options session;
  Client::TraceSink trace;
};

// Creates the run's client for the service at `serviceUrl` (a trailing "/" is dropped), with
// the build's User-Agent and the bearer `token`; `debug` traces every exchange. Fails when the
// trusted roots named by the environment cannot be read.
Result<std::shared_ptr<Client>> New(std::string_view serviceUrl, std::string token, bool debug,
                                    std::shared_ptr<const SecretMask> mask,
                                    const Connection& connection = {});

}  // namespace orvex::pkg::api
