// The transport over WinHTTP. As with libcurl elsewhere, the system library does one exchange:
// its own redirect following, cookie keeping, decompression and proxy settings are off, and
// everything else is the caller's (session.h).
//
// Connection set-up limited to 30 s; no limit on sending the request or on waiting for the
// answer; HTTP/2 where the system offers it; certificates always checked against the system's
// certificate store; proxies from the environment only (proxy.h), reached in plain HTTP (an
// https:// or SOCKS proxy is refused, naming its scheme), their credentials given when they ask
// for them; international host names in their ASCII form; connections kept alive between
// requests by the system's pool.
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http/certificate_cause.h"
#include "platform/http/decode.h"
#include "platform/http/proxy.h"
#include "platform/http/redirect.h"
#include "platform/http/system_transport.h"
#include "platform/http/url_parts.h"
#include "platform/text/utf16.h"

namespace orvex::platform::http {
namespace {

constexpr int kConnectTimeoutMs = 30 * 1000;
// The TLS handshake (and a proxy's answer to CONNECT) must come within this long once the
// connection stands; the request's own answer may take as long as it takes.
constexpr DWORD kHandshakeTimeoutMs = 10 * 1000;
constexpr DWORD kReadChunk = 256 * 1024;
// An answer's head (status line and headers) may take this many bytes.
constexpr DWORD kMaxHeaderBytes = 256 * 1024;

std::wstring Widen(std::string_view s) {
  return text::WideFromUtf8(s);
}

std::string Narrow(std::wstring_view s) {
  return text::Utf8FromWide(s);
}

// A host name in the ASCII form that name lookup takes: each label that is not ASCII in its
// Punycode form ("xn--..."). The system's conversion follows the older rules of international
// names, which map some letters first (ß becomes ss). A name it refuses is left as it is, and
// its lookup fails.
std::wstring AsciiHost(const std::string& host) {
  const std::wstring wide = Widen(host);
  if (std::all_of(host.begin(), host.end(), [](char c) { return (c & 0x80) == 0; })) return wide;
  int n = IdnToAscii(IDN_ALLOW_UNASSIGNED, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0);
  if (n <= 0) return wide;
  std::wstring ascii(static_cast<size_t>(n), L'\0');
  n = IdnToAscii(IDN_ALLOW_UNASSIGNED, wide.c_str(), static_cast<int>(wide.size()), ascii.data(),
                 n);
  if (n <= 0) return wide;
  ascii.resize(static_cast<size_t>(n));
  return ascii;
}

// Whether a URL scheme is written as one may be: a letter, then letters, digits, "+", "-", ".".
bool WellFormedScheme(std::string_view scheme) {
  if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0]))) return false;
  return std::all_of(scheme.begin(), scheme.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// A handle closed when it goes out of scope.
class Handle {
 public:
  explicit Handle(HINTERNET h = nullptr) : h_(h) {}
  ~Handle() {
    if (h_ != nullptr) WinHttpCloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HINTERNET get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HINTERNET h_;
};

// What the status callback learns about one exchange.
struct ExchangeEvents {
  DWORD certificateFlags = 0;  // why the server's certificate was refused
  bool connected = false;      // a connection to the server or proxy stood
};

void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
  auto* events = reinterpret_cast<ExchangeEvents*>(context);
  if (events == nullptr) return;
  if (status == WINHTTP_CALLBACK_STATUS_SECURE_FAILURE && info != nullptr &&
      length >= sizeof(DWORD)) {
    events->certificateFlags = *static_cast<DWORD*>(info);
  }
  if (status == WINHTTP_CALLBACK_STATUS_CONNECTED_TO_SERVER) events->connected = true;
}

std::string CertificateCause(DWORD flags) {
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID) {
    return UntrustedCertificate("certificate has expired");
  }
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED) {
    return UntrustedCertificate("certificate revoked");
  }
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID) {
    return UntrustedCertificate("does not match target host name");
  }
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA) {
    return UntrustedCertificate("unable to get local issuer certificate");
  }
  return UntrustedCertificate("");
}

// The system's own words for an error of the HTTP library.
std::string SystemText(DWORD code) {
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE |
                               FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           GetModuleHandleW(L"winhttp.dll"), code, 0,
                           reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out = n > 0 && text != nullptr ? Narrow(std::wstring_view(text, n)) : "";
  if (text != nullptr) LocalFree(text);
  out = std::string(Trim(out));
  while (!out.empty() && (out.back() == '\n' || out.back() == '.')) out.pop_back();
  if (out.empty()) out = "error " + std::to_string(code);
  return out;
}

// Our own words for the transport's failures. `answering` tells whether the answer's head
// had arrived when the connection failed.
std::string Cause(DWORD code, const ExchangeEvents& events, bool proxied, bool answering) {
  switch (code) {
    case ERROR_WINHTTP_TIMEOUT:
      return events.connected ? "TLS handshake timeout" : "timed out while connecting";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return proxied ? "cannot resolve the proxy's host name" : "cannot resolve the host name";
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return "connection refused or unreachable";
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
      if (events.certificateFlags != 0 || code != ERROR_WINHTTP_SECURE_FAILURE) {
        DWORD flags = events.certificateFlags;
        if (code == ERROR_WINHTTP_SECURE_INVALID_CA)
          flags |= WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA;
        if (code == ERROR_WINHTTP_SECURE_CERT_DATE_INVALID) {
          flags |= WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID;
        }
        if (code == ERROR_WINHTTP_SECURE_CERT_CN_INVALID) {
          flags |= WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID;
        }
        if (code == ERROR_WINHTTP_SECURE_CERT_REVOKED) {
          flags |= WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED;
        }
        return CertificateCause(flags);
      }
      return "TLS handshake failed";
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
      return "TLS handshake failed";
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return answering ? "the connection closed before the whole answer arrived"
                       : "the server closed the connection without answering";
    case ERROR_WINHTTP_HEADER_SIZE_OVERFLOW:
      return "the answer's headers are too large";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return "malformed answer from the server";
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
      return "unsupported protocol scheme";
    case ERROR_WINHTTP_INVALID_URL:
      return "malformed URL";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return "out of memory while reading the answer";
    default:
      return SystemText(code);
  }
}

// Whether a URL's host and port, as split, can stand: a port of decimal digits up to 65535,
// and a host with colons only when written in brackets (an IPv6 address).
bool ValidHostAndPort(std::string_view url, const UrlParts& parts) {
  if (parts.port.size() > 5) return false;
  unsigned long n = 0;
  for (char c : parts.port) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<unsigned long>(c - '0');
  }
  if (n > 65535) return false;
  return parts.host.find(':') == std::string::npos || url.find('[') != std::string_view::npos;
}

// What WinHTTP is told of the proxy of one exchange.
struct ProxySetting {
  std::wstring server;  // host:port, the host in ASCII form
  std::optional<ProxyCredentials> credentials;
};

// The proxy address from the environment as WinHTTP can use it, or why it cannot. The address
// itself is never shown: it may hold a password.
Result<ProxySetting> ReadProxy(const std::string& proxy) {
  UrlParts parts;
  if (!SplitUrl(proxy, parts) || !WellFormedScheme(parts.scheme) ||
      !ValidHostAndPort(proxy, parts)) {
    return Error("the proxy address from the environment is not a valid URL");
  }
  if (parts.scheme != "http") {
    // An https:// proxy used as a plain one would get its credentials, and the requests for
    // plain-HTTP URLs, unencrypted; WinHTTP cannot speak SOCKS.
    return Error("the proxy's scheme " + parts.scheme +
                 ":// is not supported on Windows (its HTTP library reaches proxies in plain HTTP "
                 "only)");
  }
  ProxySetting setting;
  std::wstring host = AsciiHost(parts.host);
  setting.server = parts.host.find(':') != std::string::npos ? L"[" + host + L"]" : host;
  setting.server += L":" + Widen(parts.port.empty() ? "80" : parts.port);
  setting.credentials = ProxyCredentialsOf(proxy);
  return setting;
}

// The first scheme, in this order, that both sides can use to log in to a proxy.
DWORD ProxyAuthScheme(DWORD supported) {
  for (DWORD scheme : {WINHTTP_AUTH_SCHEME_NEGOTIATE, WINHTTP_AUTH_SCHEME_NTLM,
                       WINHTTP_AUTH_SCHEME_DIGEST, WINHTTP_AUTH_SCHEME_BASIC}) {
    if (supported & scheme) return scheme;
  }
  return 0;
}

// The part of a URL that goes on the request line: the path and the query.
std::wstring Target(std::string_view url) {
  size_t start = url.find("://");
  start = start == std::string_view::npos ? 0 : start + 3;
  size_t at = url.find_first_of("/?", start);
  if (at == std::string_view::npos) return L"/";
  std::string target(url.substr(at));
  if (target[0] == '?') target.insert(0, 1, '/');
  return Widen(target);
}

std::wstring QueryText(HINTERNET request, DWORD what) {
  DWORD bytes = 0;
  WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &bytes,
                      WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || bytes == 0) return {};
  std::wstring text(bytes / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &bytes,
                           WINHTTP_NO_HEADER_INDEX)) {
    return {};
  }
  text.resize(bytes / sizeof(wchar_t));
  return text;
}

DWORD StatusCode(HINTERNET request) {
  DWORD status = 0;
  DWORD size = sizeof(status);
  WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                      WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
  return status;
}

// The answer's head: status, reason, protocol and the header lines in the order received.
void ReadHead(HINTERNET request, Response& r) {
  r.status = static_cast<int>(StatusCode(request));
  r.reason = std::string(Trim(Narrow(QueryText(request, WINHTTP_QUERY_STATUS_TEXT))));
  if (r.reason.empty()) r.reason = std::string(StatusText(r.status));
  r.protocol = "HTTP/1.1";
  DWORD used = 0;
  DWORD usedSize = sizeof(used);
  if (WinHttpQueryOption(request, WINHTTP_OPTION_HTTP_PROTOCOL_USED, &used, &usedSize) &&
      (used & WINHTTP_PROTOCOL_FLAG_HTTP2)) {
    r.protocol = "HTTP/2.0";
  } else {
    std::string version(Trim(Narrow(QueryText(request, WINHTTP_QUERY_VERSION))));
    if (version == "HTTP/1.0") r.protocol = version;
  }
  const std::string raw = Narrow(QueryText(request, WINHTTP_QUERY_RAW_HEADERS_CRLF));
  size_t at = raw.find('\n');  // after the status line
  while (at != std::string::npos && at + 1 < raw.size()) {
    size_t end = raw.find('\n', at + 1);
    std::string_view line(raw.data() + at + 1,
                          (end == std::string::npos ? raw.size() : end) - at - 1);
    line = Trim(line);
    size_t colon = line.find(':');
    if (!line.empty() && colon != std::string_view::npos) {
      r.headers.push_back(
          {std::string(line.substr(0, colon)), std::string(Trim(line.substr(colon + 1)))});
    }
    at = end;
  }
}

class WinHttpTransport : public Transport {
 public:
  WinHttpTransport(ProxyEnvironment proxies, TrustedRoots roots)
      : proxies_(std::move(proxies)), roots_(std::move(roots)) {}
  ~WinHttpTransport() override {
    for (const auto& [proxy, session] : sessions_) WinHttpCloseHandle(session);
  }
  WinHttpTransport(const WinHttpTransport&) = delete;
  WinHttpTransport& operator=(const WinHttpTransport&) = delete;

  Result<Response> RoundTrip(const Request& request, size_t maxBody) override;
  bool LastFailureRefusedOrReset() const override { return refusedOrReset_; }

 private:
  ProxyEnvironment proxies_;
  TrustedRoots roots_;           // Windows checks servers against its own certificate store
  bool refusedOrReset_ = false;  // of the last exchange that failed

  // The failure of sending or of waiting for the answer's head: refused or reset there, the
  // request may be sent again.
  Error NoAnswer(DWORD code, const ExchangeEvents& events, bool viaProxy) {
    refusedOrReset_ =
        code == ERROR_WINHTTP_CANNOT_CONNECT || code == ERROR_WINHTTP_CONNECTION_ERROR;
    return Error(WithStoreNote(Cause(code, events, viaProxy, false)));
  }

  // One session for direct connections ("") and one for each proxy (host:port), each with its
  // own pool of connections. The proxy is fixed when a session opens: not every implementation
  // of WinHTTP lets it be changed afterwards.
  std::map<std::wstring, HINTERNET> sessions_;

  // The session for connections through `proxy` ("" for none), opened on first use; nullptr
  // when the system's HTTP library cannot open one.
  HINTERNET SessionFor(const std::wstring& proxy) {
    if (auto it = sessions_.find(proxy); it != sessions_.end()) return it->second;
    // No agent text: the request carries its own User-Agent header. The system's proxy
    // settings are never read.
    HINTERNET session = proxy.empty()
                            ? WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY,
                                          WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0)
                            : WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.c_str(),
                                          WINHTTP_NO_PROXY_BYPASS, 0);
    if (session == nullptr) return nullptr;
    // Looking the name up and connecting have the same limit; sending and receiving none.
    WinHttpSetTimeouts(session, kConnectTimeoutMs, kConnectTimeoutMs, 0, 0);
    DWORD headerBytes = kMaxHeaderBytes;
    WinHttpSetOption(session, WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, &headerBytes,
                     sizeof(headerBytes));
    DWORD protocols = WINHTTP_PROTOCOL_FLAG_HTTP2;
    WinHttpSetOption(session, WINHTTP_OPTION_ENABLE_HTTP_PROTOCOL, &protocols, sizeof(protocols));
    WinHttpSetStatusCallback(
        session, OnStatus,
        WINHTTP_CALLBACK_FLAG_SECURE_FAILURE | WINHTTP_CALLBACK_FLAG_CONNECT_TO_SERVER, 0);
    sessions_.emplace(proxy, session);
    return session;
  }

  // A failed handshake or refused certificate, when SSL_CERT_FILE or SSL_CERT_DIR named the
  // authorities to trust, says that Windows did not use them.
  std::string WithStoreNote(std::string cause) const {
    if (roots_.System()) return cause;
    if (cause == "TLS handshake failed" || cause.starts_with("the server's TLS certificate")) {
      cause +=
          " (Windows checks certificates against its own certificate store; SSL_CERT_FILE, "
          "CURL_CA_BUNDLE and SSL_CERT_DIR are not used)";
    }
    return cause;
  }
};

Result<Response> WinHttpTransport::RoundTrip(const Request& request, size_t maxBody) {
  refusedOrReset_ = false;
  UrlParts parts;
  if (!SplitUrl(request.url, parts)) return Error("malformed URL");
  if (parts.scheme != "http" && parts.scheme != "https") {
    return Error("unsupported protocol scheme");
  }
  const bool secure = parts.scheme == "https";
  INTERNET_PORT port = secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
  if (!parts.port.empty()) {
    unsigned long n = 0;
    for (char c : parts.port) {
      if (c < '0' || c > '9' || (n = n * 10 + static_cast<unsigned long>(c - '0')) > 65535) {
        return Error("malformed URL");
      }
    }
    port = static_cast<INTERNET_PORT>(n);
  }
  ExchangeEvents events;
  // The proxy is the session's setting.
  const std::string proxy = ProxyFor(proxies_, request.url);
  ProxySetting proxySetting;
  if (!proxy.empty()) {
    auto read = ReadProxy(proxy);
    if (!read) return read.error();
    proxySetting = std::move(*read);
  }
  HINTERNET session = SessionFor(proxySetting.server);
  if (session == nullptr) return Error("cannot open the system's HTTP library");
  Handle connection(WinHttpConnect(session, AsciiHost(parts.host).c_str(), port, 0));
  if (!connection) return Error(WithStoreNote(Cause(GetLastError(), events, false, false)));
  DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY;
  if (secure) flags |= WINHTTP_FLAG_SECURE;
  Handle exchange(WinHttpOpenRequest(connection.get(), Widen(request.method).c_str(),
                                     Target(request.url).c_str(), nullptr, WINHTTP_NO_REFERER,
                                     WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
  if (!exchange) return Error(WithStoreNote(Cause(GetLastError(), events, false, false)));
  HINTERNET h = exchange.get();

  // Logging in is left on only for a proxy with credentials, which are given when it asks for
  // them (below); the user's own Windows credentials are never sent on their own.
  DWORD off = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES;
  if (!proxySetting.credentials) off |= WINHTTP_DISABLE_AUTHENTICATION;
  WinHttpSetOption(h, WINHTTP_OPTION_DISABLE_FEATURE, &off, sizeof(off));
  DWORD never = WINHTTP_AUTOLOGON_SECURITY_LEVEL_HIGH;
  WinHttpSetOption(h, WINHTTP_OPTION_AUTOLOGON_POLICY, &never, sizeof(never));
  DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&events);
  WinHttpSetOption(h, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof(context));

  std::wstring headers;
  for (const auto& header : request.headers) {
    headers += Widen(header.name) + L": " + Widen(header.value) + L"\r\n";
  }
  if (!headers.empty() &&
      !WinHttpAddRequestHeaders(h, headers.c_str(), static_cast<DWORD>(headers.size()),
                                WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
    return Error(WithStoreNote(Cause(GetLastError(), events, !proxy.empty(), false)));
  }

  // Sending reads only what a TLS handshake or a proxy's CONNECT answer brings: that is bounded.
  // Once the request is out, waiting for its answer is not.
  const bool bounded = secure || !proxy.empty();
  const std::string empty;
  const std::string& body = request.body ? *request.body : empty;
  const DWORD bodySize = static_cast<DWORD>(body.size());
  auto exchangeOnce = [&]() -> Status {
    DWORD handshake = bounded ? kHandshakeTimeoutMs : 0;
    WinHttpSetOption(h, WINHTTP_OPTION_RECEIVE_TIMEOUT, &handshake, sizeof(handshake));
    if (!WinHttpSendRequest(
            h, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
            bodySize == 0 ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(body.data()), bodySize,
            bodySize, 0)) {
      return NoAnswer(GetLastError(), events, !proxy.empty());
    }
    DWORD unbounded = 0;
    WinHttpSetOption(h, WINHTTP_OPTION_RECEIVE_TIMEOUT, &unbounded, sizeof(unbounded));
    WinHttpSetOption(h, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &unbounded, sizeof(unbounded));
    events.connected = false;  // a time-out from here on is no handshake's
    if (!WinHttpReceiveResponse(h, nullptr)) {
      return NoAnswer(GetLastError(), events, !proxy.empty());
    }
    return std::nullopt;
  };
  if (Status failed = exchangeOnce()) return *failed;
  // A proxy that asks for credentials is given those written in its address, once; its answer
  // to them is the exchange's answer.
  if (proxySetting.credentials && StatusCode(h) == 407) {
    DWORD supported = 0, first = 0, target = 0;
    DWORD scheme = WinHttpQueryAuthSchemes(h, &supported, &first, &target) &&
                           target == WINHTTP_AUTH_TARGET_PROXY
                       ? ProxyAuthScheme(supported)
                       : 0;
    const std::wstring user = Widen(proxySetting.credentials->user);
    const std::wstring password = Widen(proxySetting.credentials->password);
    if (scheme != 0 && WinHttpSetCredentials(h, WINHTTP_AUTH_TARGET_PROXY, scheme, user.c_str(),
                                             password.c_str(), nullptr)) {
      if (Status failed = exchangeOnce()) return *failed;
    }
  }

  // The head's size bound holds whether or not the library keeps its own.
  DWORD headBytes = 0;
  WinHttpQueryHeaders(h, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, nullptr,
                      &headBytes, WINHTTP_NO_HEADER_INDEX);
  // The size comes in bytes of UTF-16 text, two per byte received.
  if (headBytes / sizeof(wchar_t) > kMaxHeaderBytes) {
    return Error("the answer's headers are too large");
  }
  Response r;
  ReadHead(h, r);
  // A compressed answer that is not a redirect the caller will follow is inflated piece by
  // piece as it arrives, so that its compressed bytes are never held whole beside the text.
  std::unique_ptr<Inflater> inflater;
  if (const std::string* encoding = FindHeader(r.headers, "Content-Encoding")) {
    const std::string* location = FindHeader(r.headers, "Location");
    if (!IsRedirect(r.status) || location == nullptr || location->empty()) {
      inflater = Inflater::For(*encoding, maxBody);
    }
  }
  // Any other answer that announces its length gets its room once.
  uint64_t announced = 0;
  bool sized = false;
  if (const std::string* length = FindHeader(r.headers, "Content-Length")) {
    sized = !length->empty();
    for (char c : *length) {
      if (c < '0' || c > '9' || announced > (UINT64_MAX - 9) / 10) {
        sized = false;
        break;
      }
      announced = announced * 10 + static_cast<uint64_t>(c - '0');
    }
  }
  if (request.method == "HEAD" || r.status == 204 || r.status == 304) return r;
  if (sized && inflater == nullptr) {
    // A body announced as larger than the limit is refused before it is read.
    if (announced > maxBody) return Error(AnswerTooLarge(maxBody));
    try {
      ReserveBody(r.body, static_cast<size_t>(announced), maxBody);
    } catch (...) {  // bad_alloc, or length_error beyond what a string can hold
      return Error("out of memory while reading the answer");
    }
  }
  std::string chunk(kReadChunk, '\0');
  size_t received = 0;  // body bytes as they came, compressed or not
  for (;;) {
    DWORD got = 0;
    if (!WinHttpReadData(h, chunk.data(), kReadChunk, &got)) {
      return Error(WithStoreNote(Cause(GetLastError(), events, !proxy.empty(), true)));
    }
    if (got == 0) break;
    if (got > maxBody - received) return Error(AnswerTooLarge(maxBody));
    received += got;
    try {
      if (inflater == nullptr) {
        AppendWithin(r.body, chunk.data(), got, maxBody);
      } else if (Status failed = inflater->Add({chunk.data(), got}, r.body)) {
        return *failed;
      }
    } catch (...) {
      return Error(inflater == nullptr ? "out of memory while reading the answer"
                                       : "out of memory while inflating the answer");
    }
  }
  if (sized && received < announced) {
    return Error("the connection closed before the whole answer arrived");
  }
  if (inflater != nullptr) {
    try {
      if (Status failed = inflater->Finish(r.body)) return *failed;
    } catch (...) {
      return Error("out of memory while inflating the answer");
    }
    std::erase_if(r.headers, [](const Header& h) {
      return SameName(h.name, "Content-Encoding") || SameName(h.name, "Content-Length");
    });
  }
  return r;
}

}  // namespace

std::unique_ptr<Transport> NewSystemTransport(ProxyEnvironment proxies, TrustedRoots roots) {
  return std::make_unique<WinHttpTransport>(std::move(proxies), std::move(roots));
}

}  // namespace orvex::platform::http
