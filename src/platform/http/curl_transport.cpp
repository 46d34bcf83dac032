#include "platform/http/curl_transport.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/http/certificate_cause.h"
#include "platform/http/decode.h"
#include "platform/http/handshake_limit.h"
#include "platform/http/redirect.h"
#include "platform/http/url_parts.h"
#include "platform/memory/pages_ahead.h"

namespace orvex::platform::http {
namespace {

constexpr long kConnectTimeoutSeconds = 30;
constexpr long kKeepAliveSeconds = 30;
constexpr long kIdleConnectionSeconds = 90;
constexpr long kContinueWaitMs = 1000;
constexpr auto kTlsHandshakeLimit = std::chrono::seconds(10);
// Large answers arrive in fewer, larger pieces.
constexpr long kReceiveBufferBytes = 256 * 1024;
// The most an answer's header section may hold, its lines' ends included.
constexpr size_t kMaxHeaderBytes = size_t{256} << 10;
constexpr const char* kHeadersTooLarge = "the answer's headers are too large";

std::string_view TrimLine(std::string_view s) {
  while (!s.empty() &&
         (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// Everything one transfer collects through the callbacks. No exception may unwind through the
// library's C frames: each callback catches its own, stops the transfer and leaves the reason
// in `stop` for RoundTrip to report.
struct Transfer {
  enum class Stop {
    None,
    TooLarge,
    HeadersTooLarge,
    OutOfMemory,
    TlsTimeout,
    Undecodable,
    Abandoned
  };
  Response response;
  size_t maxBody = 0;
  size_t received = 0;        // body bytes as they came, compressed or not
  size_t headerBytes = 0;     // of the answer's header section so far
  bool headersEnded = false;  // the blank line that ends the final answer's headers came
  HandshakeLimit* handshake = nullptr;
  const std::atomic<bool>* abandoned = nullptr;
  Stop stop = Stop::None;
  CURL* handle = nullptr;
  bool started = false;  // the body's first piece came
  // A gzip or deflate body is inflated as it arrives (see StartBody).
  std::unique_ptr<Inflater> inflater;
  std::string undecodable;  // why inflating failed
  // A big body's pages, faulted in ahead of its filling (see StartBody).
  std::unique_ptr<memory::PagesAhead> pagesAhead;
};

// Called with the body's first piece. A compressed answer that is not a redirect the caller
// will follow is inflated piece by piece, so that its compressed bytes are never held whole
// beside the text; the caller then finds it decoded. Any other answer that announces its length
// gets its room once, instead of growing as it arrives; false when that length is already over
// the limit, so that such a body is refused before it is read.
bool StartBody(Transfer& t) {
  t.started = true;
  if (const std::string* encoding = FindHeader(t.response.headers, "Content-Encoding")) {
    long status = 0;
    curl_easy_getinfo(t.handle, CURLINFO_RESPONSE_CODE, &status);
    const std::string* location = FindHeader(t.response.headers, "Location");
    if (!IsRedirect(static_cast<int>(status)) || location == nullptr || location->empty()) {
      t.inflater = Inflater::For(*encoding, t.maxBody);
      if (t.inflater != nullptr) return true;
    }
  }
  curl_off_t announced = -1;
  if (curl_easy_getinfo(t.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK ||
      announced <= 0) {
    return true;
  }
  if (static_cast<uint64_t>(announced) > t.maxBody) return false;
  ReserveBody(t.response.body, static_cast<size_t>(announced), t.maxBody);
  t.pagesAhead =
      std::make_unique<memory::PagesAhead>(t.response.body.data(), t.response.body.capacity());
  return true;
}

// Returning less than it was given makes the library abandon the transfer.
size_t OnBody(char* data, size_t size, size_t n, void* user) noexcept {
  auto* t = static_cast<Transfer*>(user);
  size_t len = size * n;
  if (len > t->maxBody - t->received) {
    t->stop = Transfer::Stop::TooLarge;
    return 0;
  }
  t->received += len;
  try {
    if (!t->started && !StartBody(*t)) {
      t->stop = Transfer::Stop::TooLarge;
      return 0;
    }
    if (t->inflater == nullptr) {
      AppendWithin(t->response.body, data, len, t->maxBody);
    } else if (Status failed = t->inflater->Add({data, len}, t->response.body)) {
      t->stop = Transfer::Stop::Undecodable;
      t->undecodable = failed->message();
      return 0;
    }
  } catch (...) {  // bad_alloc, or length_error beyond what a string can hold
    if (t->inflater != nullptr) {
      t->stop = Transfer::Stop::Undecodable;
      t->undecodable = "out of memory while inflating the answer";
    } else {
      t->stop = Transfer::Stop::OutOfMemory;
    }
    return 0;
  }
  return len;
}

void AddHeaderLine(Transfer& t, std::string_view line) {
  if (line == "\r\n" || line == "\n") {
    t.headersEnded = true;
    return;
  }
  line = TrimLine(line);
  if (line.starts_with("HTTP/")) {
    // A new answer (after an interim 1xx one) starts over.
    t.headersEnded = false;
    t.headerBytes = 0;
    t.response.headers.clear();
    size_t sp = line.find(' ');
    std::string_view rest = sp == std::string_view::npos ? "" : line.substr(sp + 1);
    size_t sp2 = rest.find(' ');
    t.response.reason =
        sp2 == std::string_view::npos ? "" : std::string(TrimLine(rest.substr(sp2 + 1)));
    return;
  }
  size_t colon = line.find(':');
  if (!line.empty() && colon != std::string_view::npos) {
    t.response.headers.push_back(
        {std::string(line.substr(0, colon)), std::string(TrimLine(line.substr(colon + 1)))});
  }
}

size_t OnHeader(char* data, size_t size, size_t n, void* user) noexcept {
  auto* t = static_cast<Transfer*>(user);
  t->headerBytes += size * n;
  if (t->headerBytes > kMaxHeaderBytes) {
    t->stop = Transfer::Stop::HeadersTooLarge;
    return 0;
  }
  try {
    AddHeaderLine(*t, std::string_view(data, size * n));
  } catch (...) {
    t->stop = Transfer::Stop::OutOfMemory;
    return 0;
  }
  return size * n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept {
  auto* t = static_cast<Transfer*>(user);
  if (t->abandoned->load()) {
    t->stop = Transfer::Stop::Abandoned;
    return 1;
  }
  if (!t->handshake->Exceeded(t->handle)) return 0;
  t->stop = Transfer::Stop::TlsTimeout;
  return 1;
}

// Our own words for the transport's failures; the library's detail follows in brackets.
std::string Cause(CURLcode code, const char* detail) {
  std::string cause;
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      cause = "cannot resolve the host name";
      break;
    case CURLE_COULDNT_RESOLVE_PROXY:
      cause = "cannot resolve the proxy's host name";
      break;
    case CURLE_COULDNT_CONNECT:
      cause = "connection refused or unreachable";
      break;
    case CURLE_OPERATION_TIMEDOUT:
      cause = "timed out while connecting";
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
      return UntrustedCertificate(detail != nullptr ? detail : "");
    case CURLE_SSL_CONNECT_ERROR:
      cause = "TLS handshake failed";
      break;
    case CURLE_PARTIAL_FILE:
      cause = "the connection closed before the whole answer arrived";
      break;
    case CURLE_GOT_NOTHING:
      cause = "the server closed the connection without answering";
      break;
    case CURLE_RECV_ERROR:
      cause = "error while receiving the answer";
      break;
    case CURLE_SEND_ERROR:
      cause = "error while sending the request";
      break;
    case CURLE_UNSUPPORTED_PROTOCOL:
      // Only http and https URLs get this far: the library refused what came back.
      if (detail != nullptr && std::strstr(detail, "HTTP/0.9") != nullptr) {
        return "the server answered without an HTTP status line";
      }
      cause = "unsupported protocol scheme";
      break;
    case CURLE_URL_MALFORMAT:
      cause = "malformed URL";
      break;
    case CURLE_WEIRD_SERVER_REPLY:
      cause = "malformed answer from the server";
      break;
    default:
      cause = curl_easy_strerror(code);
      break;
  }
  if (detail != nullptr && *detail != '\0')
    cause += std::string(" (") + TrimLine(detail).data() + ")";
  return cause;
}

std::string ProtocolName(long version) {
  switch (version) {
    case CURL_HTTP_VERSION_1_0:
      return "HTTP/1.0";
    case CURL_HTTP_VERSION_2_0:
      return "HTTP/2.0";
    case CURL_HTTP_VERSION_3:
      return "HTTP/3.0";
    default:
      return "HTTP/1.1";
  }
}

// A proxy address from the environment that the library cannot read as a URL fails before
// anything is sent, saying so (the library would report a host name it cannot resolve). The
// address itself is not shown: it may hold a password.
Status CheckProxy(const std::string& proxy) {
  if (proxy.empty()) return std::nullopt;
  CURLU* url = curl_url();
  if (url == nullptr) return Error("out of memory while reading the proxy address");
  CURLUcode code = curl_url_set(url, CURLUPART_URL, proxy.c_str(),
                                CURLU_NON_SUPPORT_SCHEME | CURLU_GUESS_SCHEME);
  curl_url_cleanup(url);
  if (code == CURLUE_OK) return std::nullopt;
  return Error(std::string("the proxy address from the environment is not a valid URL (") +
               curl_url_strerror(code) + ")");
}

struct SList {
  curl_slist* list = nullptr;
  void Add(const std::string& line) { list = curl_slist_append(list, line.c_str()); }
  ~SList() { curl_slist_free_all(list); }
};

bool Sets(const Headers& headers, std::string_view name) {
  return FindHeader(headers, name) != nullptr;
}

}  // namespace

struct CurlTransport::Impl {
  Options options;
  CURL* handle = nullptr;
  HandshakeLimit handshake{kTlsHandshakeLimit};
  bool refusedOrReset = false;  // of the last exchange that failed
  std::atomic<bool> abandoned{false};

  // The settings shared by every exchange of the run, made once: the handle is kept (never
  // reset) so that its connection and these settings serve all requests. The library keeps no
  // cookies and follows no redirect: both are the caller's.
  void Configure() {
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_PATH_AS_IS, 1L);  // identifiers are sent as they are, dots too
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(handle, CURLOPT_TCP_KEEPIDLE, kKeepAliveSeconds);
    curl_easy_setopt(handle, CURLOPT_TCP_KEEPINTVL, kKeepAliveSeconds);
    curl_easy_setopt(handle, CURLOPT_MAXAGE_CONN, kIdleConnectionSeconds);
    curl_easy_setopt(handle, CURLOPT_EXPECT_100_TIMEOUT_MS, kContinueWaitMs);
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
    if (!options.roots.System()) {  // named roots replace the system's
      const char* file = options.roots.file.empty() ? nullptr : options.roots.file.c_str();
      const char* dir = options.roots.directory.empty() ? nullptr : options.roots.directory.c_str();
      curl_easy_setopt(handle, CURLOPT_CAINFO, file);
      curl_easy_setopt(handle, CURLOPT_CAPATH, dir);
      curl_easy_setopt(handle, CURLOPT_PROXY_CAINFO, file);
      curl_easy_setopt(handle, CURLOPT_PROXY_CAPATH, dir);
    }
    curl_easy_setopt(handle, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    curl_easy_setopt(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
    handshake.Watch(handle);
  }

  Result<Response> Perform(const Request& request, size_t maxBody) {
    Transfer t;
    t.handle = handle;
    t.maxBody = maxBody;
    t.handshake = &handshake;
    t.abandoned = &abandoned;
    UrlParts parts;
    SplitUrl(request.url, parts);
    handshake.Start(parts.scheme == "https");
    char errbuf[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errbuf);
    std::string proxy = ProxyFor(options.proxies, request.url);
    if (Status bad = CheckProxy(proxy)) return *bad;
    curl_easy_setopt(handle, CURLOPT_PROXY, proxy.c_str());  // "" means a direct connection

    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &t);

    // Only the request's own headers; the library's defaults that it would add are blanked.
    SList headers;
    for (const auto& h : request.headers) {
      headers.Add(h.value.empty() ? h.name + ";" : h.name + ": " + h.value);
    }
    if (!Sets(request.headers, "Accept")) headers.Add("Accept:");
    if (request.body && !Sets(request.headers, "Content-Type")) headers.Add("Content-Type:");
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.list);

    // Back to a plain GET first: the previous exchange's method settings stay on the handle.
    curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(handle, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    if (request.method == "HEAD") {
      curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    } else if (request.method != "GET") {
      if (request.body || request.method == "POST") {
        const std::string empty;
        const std::string& body = request.body ? *request.body : empty;
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(handle, CURLOPT_COPYPOSTFIELDS, body.c_str());
      }
      if (request.method != "POST") {
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
      }
    }

    CURLcode rc = curl_easy_perform(handle);
    t.pagesAhead.reset();
    // What this exchange lent the handle ends with it.
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
    switch (t.stop) {
      case Transfer::Stop::TooLarge:
        return Error(AnswerTooLarge(maxBody));
      case Transfer::Stop::HeadersTooLarge:
        return Error(kHeadersTooLarge);
      case Transfer::Stop::OutOfMemory:
        return Error("out of memory while reading the answer");
      case Transfer::Stop::TlsTimeout:
        return Error("TLS handshake timeout");
      case Transfer::Stop::Undecodable:
        return Error(t.undecodable);
      case Transfer::Stop::Abandoned:
        return Error("abandoned");
      case Transfer::Stop::None:
        break;
    }
    // The library refuses one header line that is too long for it as if memory ran out.
    if (rc == CURLE_OUT_OF_MEMORY && !t.headersEnded) return Error(kHeadersTooLarge);
    if (rc != CURLE_OK) {
      refusedOrReset = rc == CURLE_COULDNT_CONNECT ||
                       ((rc == CURLE_SEND_ERROR || rc == CURLE_RECV_ERROR) && t.headerBytes == 0);
      return Error(Cause(rc, errbuf));
    }
    // A header section cut off by the end of the connection is no answer, whatever came of it.
    if (!t.headersEnded) return Error("the connection closed before the answer's headers ended");
    Response& r = t.response;
    if (t.inflater != nullptr) {
      try {
        if (Status failed = t.inflater->Finish(r.body)) return *failed;
      } catch (...) {
        return Error("out of memory while inflating the answer");
      }
      std::erase_if(r.headers, [](const Header& h) {
        return SameName(h.name, "Content-Encoding") || SameName(h.name, "Content-Length");
      });
    }
    long status = 0, version = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(handle, CURLINFO_HTTP_VERSION, &version);
    r.status = static_cast<int>(status);
    r.protocol = ProtocolName(version);
    if (r.reason.empty()) r.reason = std::string(StatusText(r.status));
    return std::move(r);
  }
};

CurlTransport::CurlTransport(Options options) : impl_(std::make_unique<Impl>()) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  impl_->options = std::move(options);
  impl_->handle = curl_easy_init();
  if (impl_->handle != nullptr) impl_->Configure();
}

CurlTransport::~CurlTransport() {
  if (impl_->handle == nullptr) return;
  // Closing the connection reports nothing to callbacks whose transfer has ended.
  curl_easy_setopt(impl_->handle, CURLOPT_NOPROGRESS, 1L);
  curl_easy_cleanup(impl_->handle);
}

Result<Response> CurlTransport::RoundTrip(const Request& request, size_t maxBody) {
  impl_->refusedOrReset = false;
  if (impl_->handle == nullptr) return Error("cannot create a transfer handle");
  return impl_->Perform(request, maxBody);
}

bool CurlTransport::LastFailureRefusedOrReset() const {
  return impl_->refusedOrReset;
}

// The library asks the progress callback at least once a second, also while nothing arrives.
void CurlTransport::Abandon(bool abandoned) {
  impl_->abandoned = abandoned;
}

}  // namespace orvex::platform::http
