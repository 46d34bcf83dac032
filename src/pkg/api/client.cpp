#include "pkg/api/client.h"

#include <chrono>
#include <vector>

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

}  // namespace

Client::Client(Settings settings, std::unique_ptr<http::Session> session, TraceSink sink,
               std::shared_ptr<const SecretMask> mask)
    : settings_(std::move(settings)),
      session_(std::move(session)),
      sink_(std::move(sink)),
      mask_(std::move(mask)) {
  if (!sink_) sink_ = ToStderr;
  if (!mask_) mask_ = std::make_shared<const SecretMask>(settings_.token, settings_.baseUrl);
}

Result<http::Response> Client::Execute(std::string_view method, std::string_view path,
                                       const Query& query, std::optional<std::string> body,
                                       http::Headers headers) {
  Result<std::string> url = FormUrl(settings_.baseUrl, path, query);
  if (!url.ok()) return url.error();
  http::Request request;
  request.method = std::string(method);
  request.url = std::move(url).value();
  request.body = std::move(body);
  request.headers = std::move(headers);
  if (!http::FindHeader(request.headers, "User-Agent")) {
    request.headers.push_back({"User-Agent", settings_.userAgent});
  }
  if (!http::FindHeader(request.headers, "Authorization")) {
    request.headers.push_back({"Authorization", "Bearer " + settings_.token});
  }
  Result<http::Response> response = session_->Do(request);
  if (response.ok() && settings_.debug) Trace(*response);
  return response;
}

void Client::Trace(const http::Response& response) {
  std::vector<std::string> problems;
  auto now = std::chrono::system_clock::now();
  std::string entry = FormatTrace(response, now, &problems);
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
                                    const Connection& connection) {
  std::string base(serviceUrl);
  while (!base.empty() && base.back() == '/') base.pop_back();
  std::unique_ptr<http::Transport> transport;
  if (connection.transport) {
    transport = connection.transport();
  } else {
    auto roots = http::TrustedRoots::FromEnvironment();
    if (!roots.ok()) return roots.error();
    transport = http::NewSystemTransport(http::ProxyEnvironment::FromEnvironment(), *roots);
  }
  return std::make_shared<Client>(
      Client::Settings{std::move(base), UserAgent(), std::move(token), debug},
      std::make_unique<http::Session>(std::move(transport), connection.session), connection.trace,
      std::move(mask));
}

}  // namespace orvex::pkg::api
