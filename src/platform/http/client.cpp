/*
 * Sends HTTP requests through one libcurl handle that lives as long as the client, so connections
 * and cookies carry over between requests. Client::Do checks the URL and then loops: Impl::Perform
 * makes a single exchange, and a redirect is turned into the next request by Resolve and
 * RedirectRequest. The last answer is decoded and timed before it is returned. During an exchange
 * the library's callbacks fill a Transfer on Perform's stack. The handle and the handshake limit
 * are shared state, so a client can run only one request at a time.
 */
#include "platform/http/client.h"

#include <curl/curl.h>

#include <chrono>
#include <cstring>

#include "platform/http/certificate_cause.h"
#include "platform/http/decode.h"
#include "platform/http/handshake_limit.h"
#include "platform/http/url_parts.h"

namespace orvex::platform::http {
namespace {

constexpr long kConnectTimeoutSeconds = 30;
constexpr long kKeepAliveSeconds = 30;
constexpr long kIdleConnectionSeconds = 90;
constexpr long kContinueWaitMs = 1000;
constexpr auto kTlsHandshakeLimit = std::chrono::seconds(10);
constexpr int kMaxRedirects = 10;

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view TrimLine(std::string_view s) {
  while (!s.empty() &&
         (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Everything one transfer collects through the callbacks.
struct Transfer {
  Response response;
  std::string sentBlock;  // the last request header block written
  // Both pointers are borrowed from the client, for OnProgress to test the limit during the
  // transfer.
  HandshakeLimit* handshake = nullptr;
  CURL* handle = nullptr;
};

size_t OnBody(char* data, size_t size, size_t n, void* user) {
  static_cast<Transfer*>(user)->response.body.append(data, size * n);
  // The library takes any count other than the bytes it offered as a write error and ends the
  // transfer.
  return size * n;
}

// The library calls this once for each complete header line, the status line and the closing blank
// line included.
size_t OnHeader(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string_view line = TrimLine(std::string_view(data, size * n));
  if (line.starts_with("HTTP/")) {
    // A new answer (after an interim 1xx one) starts over.
    t->response.headers.clear();
    // "HTTP/1.1 404 Not Found" leaves "404 Not Found" after the first space and "Not Found" after
    // the second. "HTTP/2 200" has no second space, so the reason stays empty and Perform fills it
    // in from the status.
    size_t sp = line.find(' ');
    std::string_view rest = sp == std::string_view::npos ? "" : line.substr(sp + 1);
    size_t sp2 = rest.find(' ');
    t->response.reason =
        sp2 == std::string_view::npos ? "" : std::string(TrimLine(rest.substr(sp2 + 1)));
    return size * n;
  }
  size_t colon = line.find(':');
  if (!line.empty() && colon != std::string_view::npos) {
    t->response.headers.push_back(
        {std::string(line.substr(0, colon)), std::string(TrimLine(line.substr(colon + 1)))});
  }
  return size * n;
}

int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  if (type == CURLINFO_HEADER_OUT) {
    auto* t = static_cast<Transfer*>(user);
    std::string_view block(data, size);
    // A block that starts with a request line begins a new request (e.g. after a proxy CONNECT).
    if (block.find(" HTTP/") < block.find('\n')) t->sentBlock.clear();
    // A block without " HTTP/" gives npos, which is not less than any position, so it is added to
    // the request already being gathered.
    t->sentBlock.append(block);
  }
  return 0;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  // A non-zero result makes the library abort the transfer with a general callback error; Perform
  // asks the handshake limit whether that was the reason.
  return t->handshake->Exceeded(t->handle) ? 1 : 0;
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
      // Returned at once, because UntrustedCertificate works the detail into its own sentence and
      // the brackets below would repeat it.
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
    // HTTP/1.1 also stands for any version value not listed.
    default:
      return "HTTP/1.1";
  }
}

// The request as the transport wrote it: request line and headers, Host left out.
void ParseSent(const std::string& block, SentRequest& sent) {
  std::string_view rest = block;
  bool first = true;
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    std::string_view line = TrimLine(rest.substr(0, nl));
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    // The request line has no place among the headers. From "GET /a HTTP/1.1", "Host: h" and
    // "Accept: text/html", only Accept is added.
    if (first) {
      first = false;
      continue;
    }
    size_t colon = line.find(':');
    if (line.empty() || colon == std::string_view::npos) continue;
    std::string name(line.substr(0, colon));
    // Perform reports the host in a field of its own, taken from the URL.
    if (SameName(name, "Host")) continue;
    sent.headers.push_back({name, std::string(TrimLine(line.substr(colon + 1)))});
  }
}

// Owns the header lines given to the library, which copies each string but not the list, so the
// list must live until the transfer is over.
struct SList {
  curl_slist* list = nullptr;
  void Add(const std::string& line) { list = curl_slist_append(list, line.c_str()); }
  ~SList() { curl_slist_free_all(list); }
};

bool Sets(const Headers& headers, std::string_view name) {
  return FindHeader(headers, name) != nullptr;
}

Result<std::string> Resolve(const std::string& base, const std::string& location) {
  CURLU* u = curl_url();
  std::string out;
  bool ok = curl_url_set(u, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
            curl_url_set(u, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
            curl_url_set(u, CURLUPART_FRAGMENT, nullptr, 0) == CURLUE_OK;
  char* text = nullptr;
  if (ok && curl_url_get(u, CURLUPART_URL, &text, 0) == CURLUE_OK) {
    // The library allocated this text, so it is copied and then released with curl_free.
    out = text;
    curl_free(text);
  } else {
    ok = false;
  }
  curl_url_cleanup(u);
  if (!ok) return Error("invalid redirect location \"" + location + "\"");
  return out;
}

}  // namespace

// Gives the method as error messages show it, "GET" as "Get". Only ASCII letters change.
std::string MethodWord(std::string_view method) {
  std::string out;
  for (size_t i = 0; i < method.size(); ++i) {
    char c = method[i];
    if (i == 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (i > 0 && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    out.push_back(c);
  }
  return out;
}

// Builds on the current request rather than the first, so a header dropped at one redirect stays
// dropped at later ones, even if they lead back to the first host.
Request RedirectRequest(const Request& first, const Request& current, int status,
                        std::string location) {
  Request next = current;
  next.url = std::move(location);
  // For these statuses the request becomes a GET without its body, and the headers describing that
  // body go too. A HEAD stays a HEAD, and 307 and 308 repeat the method and body unchanged.
  if ((status == 301 || status == 302 || status == 303) && current.method != "GET" &&
      current.method != "HEAD") {
    next.method = "GET";
    next.body.reset();
    std::erase_if(next.headers, [](const Header& h) {
      return SameName(h.name, "Content-Type") || SameName(h.name, "Content-Length");
    });
  }
  UrlParts from, to;
  // Credentials are kept only if the new host is the first request's host or below it, and never
  // when going from https to another scheme. The comparison is with the first URL, for which the
  // caller supplied them. A URL that cannot be split counts as a reason to drop them.
  bool keep = SplitUrl(first.url, from) && SplitUrl(next.url, to) &&
              IsDomainOrSubdomain(to.host, from.host) &&
              !(from.scheme == "https" && to.scheme != "https");
  if (!keep) {
    std::erase_if(next.headers, [](const Header& h) {
      return SameName(h.name, "Authorization") || SameName(h.name, "WWW-Authenticate") ||
             SameName(h.name, "Cookie") || SameName(h.name, "Cookie2");
    });
  }
  return next;
}

struct Client::Impl {
  Options options;
  CURL* handle = nullptr;
  HandshakeLimit handshake{kTlsHandshakeLimit};

  // The settings shared by every exchange of the run, made once: the handle is kept (never
  // reset) so that its connection, its cookies and these settings serve all requests.
  void Configure() {
    // Keeps the library from using signals for its timeouts, which would affect the whole process
    // in a program with several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // Do follows redirects itself, so that RedirectRequest decides which method, body and headers
    // go on.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_PATH_AS_IS, 1L);  // identifiers are sent as they are, dots too
    curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");  // the in-memory cookie store
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(handle, CURLOPT_TCP_KEEPIDLE, kKeepAliveSeconds);
    curl_easy_setopt(handle, CURLOPT_TCP_KEEPINTVL, kKeepAliveSeconds);
    curl_easy_setopt(handle, CURLOPT_MAXAGE_CONN, kIdleConnectionSeconds);
    curl_easy_setopt(handle, CURLOPT_EXPECT_100_TIMEOUT_MS, kContinueWaitMs);
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to name the host being contacted; the peer option above
    // checks only its chain.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
    if (!options.roots.System()) {  // named roots replace the system's
      // A null pointer clears the setting, so naming only a file or only a directory does not
      // leave the library's default in the other place.
      const char* file = options.roots.file.empty() ? nullptr : options.roots.file.c_str();
      const char* dir = options.roots.directory.empty() ? nullptr : options.roots.directory.c_str();
      curl_easy_setopt(handle, CURLOPT_CAINFO, file);
      curl_easy_setopt(handle, CURLOPT_CAPATH, dir);
      curl_easy_setopt(handle, CURLOPT_PROXY_CAINFO, file);
      curl_easy_setopt(handle, CURLOPT_PROXY_CAPATH, dir);
    }
    // The body arrives still compressed, and Do passes it to DecodeContent after the last
    // exchange.
    curl_easy_setopt(handle, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    // Keeps a proxy's answer to CONNECT out of OnHeader, where its headers would mix with the
    // server's.
    curl_easy_setopt(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnHeader);
    // The library calls OnDebug only in verbose mode, and that is the sole source of the request
    // headers as sent.
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, OnDebug);
    // OnProgress, and with it the handshake limit, runs only while progress reports are on.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
    handshake.Watch(handle);
  }

  // One exchange, no redirect handling, body as received.
  Result<Response> Perform(const Request& request) {
    Transfer t;
    t.handle = handle;
    t.handshake = &handshake;
    UrlParts parts;
    // The result can be ignored: Do has already split this URL successfully, whether it is the
    // first or a redirect's.
    SplitUrl(request.url, parts);
    handshake.Start(parts.scheme == "https");
    // Starts out empty, so Cause adds no brackets when the library writes no detail.
    char errbuf[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errbuf);
    std::string proxy = ProxyFor(options.proxies, request.url);
    curl_easy_setopt(handle, CURLOPT_PROXY, proxy.c_str());  // "" means a direct connection

    // The handle keeps these pointers after this call returns, when the Transfer is gone. Each
    // exchange must set them anew before it starts, and ~Client turns callbacks off before
    // closing.
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &t);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &t);

    SList headers;
    for (const auto& h : request.headers) {
      // The library reads "Name:" as an order to leave the header out and "Name;" as a header with
      // an empty value, so an empty value needs the semicolon.
      headers.Add(h.value.empty() ? h.name + ";" : h.name + ": " + h.value);
    }
    // A header given by the caller wins over each of these defaults.
    if (!Sets(request.headers, "Accept-Encoding")) headers.Add("Accept-Encoding: gzip, deflate");
    if (!Sets(request.headers, "Accept")) headers.Add("Accept:");  // the library's default
    // Stops the library from labelling the body as form data when the caller names no type.
    if (request.body && !Sets(request.headers, "Content-Type")) headers.Add("Content-Type:");
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.list);

    // Back to a plain GET first: the previous exchange's method settings stay on the handle.
    curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(handle, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    if (request.method == "HEAD") {
      curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    } else if (request.method != "GET") {
      // A POST without a body still comes here and sends an empty one, so the server gets a length
      // of zero.
      if (request.body || request.method == "POST") {
        const std::string empty;
        const std::string& body = request.body ? *request.body : empty;
        // The size must be set before the body: the copy is made at the next call, and without a
        // size it would stop at the first zero byte.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(handle, CURLOPT_COPYPOSTFIELDS, body.c_str());
      }
      // Only the method word is replaced. A PUT with a body is sent the way a POST is, and a
      // DELETE without one the way a GET is.
      if (request.method != "POST") {
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
      }
    }

    CURLcode rc = curl_easy_perform(handle);
    // What this exchange lent the handle ends with it.
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
    if (rc != CURLE_OK) {
      // This comes before Cause, which would describe the abort from OnProgress only in the
      // library's general words.
      if (handshake.exceeded()) return Error("TLS handshake timeout");
      return Error(Cause(rc, errbuf));
    }
    Response& r = t.response;
    long status = 0, version = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(handle, CURLINFO_HTTP_VERSION, &version);
    r.status = static_cast<int>(status);
    r.protocol = ProtocolName(version);
    if (r.reason.empty()) r.reason = std::string(StatusText(r.status));
    r.url = request.url;
    r.request.method = request.method;
    r.request.url = request.url;
    // The port appears only when SplitUrl found one, as in "h:8080".
    r.request.host = parts.port.empty() ? parts.host : parts.host + ":" + parts.port;
    r.request.protocol = r.protocol;
    r.request.body = request.body;
    ParseSent(t.sentBlock, r.request);
    // `r` is a reference, so without the move the whole body would be copied.
    return std::move(r);
  }
};

Client::Client(Options options) : impl_(std::make_unique<Impl>()) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  impl_->options = std::move(options);
  impl_->handle = curl_easy_init();
  // A handle that could not be created is not reported here; Do returns an error for it on each
  // call.
  if (impl_->handle != nullptr) impl_->Configure();
}

Client::~Client() {
  if (impl_->handle == nullptr) return;
  // Closing the connection reports nothing to callbacks whose transfer has ended.
  curl_easy_setopt(impl_->handle, CURLOPT_VERBOSE, 0L);
  curl_easy_setopt(impl_->handle, CURLOPT_NOPROGRESS, 1L);
  curl_easy_cleanup(impl_->handle);
}

Result<Response> Client::Do(const Request& request) {
  auto start = std::chrono::steady_clock::now();
  Request current = request;
  auto fail = [&](const std::string& cause) {
    return Error(MethodWord(request.method) + " \"" + current.url + "\": " + cause);
  };
  if (impl_->handle == nullptr) return fail("cannot create a transfer handle");
  UrlParts target;
  if (!SplitUrl(current.url, target) || (target.scheme != "http" && target.scheme != "https")) {
    size_t colon = current.url.find(':');
    std::string scheme = colon == std::string::npos ? "" : current.url.substr(0, colon);
    if (scheme.find('/') != std::string::npos) scheme.clear();
    return fail("unsupported protocol scheme \"" + scheme + "\"");
  }
  for (int redirects = 0;; ++redirects) {
    Result<Response> answer = impl_->Perform(current);
    if (!answer.ok()) return fail(answer.error().message());
    Response& r = *answer;
    const std::string* location = FindHeader(r.headers, "Location");
    // A redirect status without a Location is returned to the caller as an ordinary answer.
    if (IsRedirect(r.status) && location != nullptr && !location->empty()) {
      // `redirects` counts those already followed, so ten are allowed and an eleventh redirect
      // answer fails, after eleven exchanges.
      if (redirects == kMaxRedirects) {
        return fail("stopped after " + std::to_string(kMaxRedirects) + " redirects");
      }
      Result<std::string> next = Resolve(current.url, *location);
      if (!next.ok()) return fail(next.error().message());
      UrlParts parts;
      // The scheme is checked again for every redirect, since a server may point to something
      // other than http or https.
      if (!SplitUrl(*next, parts) || (parts.scheme != "http" && parts.scheme != "https")) {
        return fail("redirect to an unsupported URL \"" + *next + "\"");
      }
      current = RedirectRequest(request, current, r.status, std::move(next).value());
      continue;
    }
    if (Status decoded = DecodeContent(r)) return fail(decoded->message());
    // `url` holds the address that finally answered, and this one the address asked for.
    r.originalUrl = request.url;
    r.receivedAt = std::chrono::system_clock::now();
    // Covers every redirect and the decoding, measured on the steady clock so that changes to the
    // system time do not distort it.
    r.duration = std::chrono::steady_clock::now() - start;
    return answer;
  }
}

}  // namespace orvex::platform::http
