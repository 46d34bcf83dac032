#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pkg/api/url.h"
#include "pkg/config/config.h"
#include "pkg/config/context.h"
#include "platform/errors/error.h"
#include "platform/http/message.h"
#include "platform/http/session.h"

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

  Client(Settings settings, std::unique_ptr<platform::http::Session> session,
         TraceSink sink = nullptr);

  const std::string& BaseUrl() const { return settings_.baseUrl; }
  // Replaces every copy of the token in `text` with asterisks.
  void Mask(std::string& text) const;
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
};

// "%s/%s (%s/%s)" of the build's name, version, build date and commit.
std::string UserAgent();

// Creates the run's client over libcurl. The context must hold the logger.
Result<std::shared_ptr<Client>> New(const config::Context& ctx, const config::OrvexConfig& cfg);

}  // namespace orvex::pkg::api
