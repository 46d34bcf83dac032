#include "platform/http/proxy.h"

#ifdef _WIN32
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/env/env.h"
#include "platform/http/message.h"
#include "platform/http/url_parts.h"
#include "platform/text/hex.h"

namespace orvex::platform::http {
namespace {

std::string FirstSet(const std::function<const char*(const char*)>& getenv, const char* upper,
                     const char* lower) {
  for (const char* name : {upper, lower}) {
    if (!getenv) {
      if (std::string v = env::Lookup(name).value_or(""); !v.empty()) return v;
      continue;
    }
    const char* v = getenv(name);
    if (v != nullptr && *v != '\0') return v;
  }
  return "";
}

// An IPv4 or IPv6 address as 16 bytes (IPv4 mapped), or false.
bool ParseIp(const std::string& text, unsigned char out[16]) {
  unsigned char v4[4];
  if (inet_pton(AF_INET, text.c_str(), v4) == 1) {
    std::memset(out, 0, 10);
    out[10] = out[11] = 0xFF;
    std::memcpy(out + 12, v4, 4);
    return true;
  }
  return inet_pton(AF_INET6, text.c_str(), out) == 1;
}

bool IsLoopback(const std::string& host) {
  if (host == "localhost") return true;
  unsigned char ip[16];
  if (!ParseIp(host, ip)) return false;
  static const unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  if (std::memcmp(ip, kMapped, 12) == 0) return ip[12] == 127;
  static const unsigned char kV6Loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  return std::memcmp(ip, kV6Loopback, 16) == 0;
}

// A prefix length of decimal digits no greater than `max`, or -1.
int PrefixLength(std::string_view text, int max) {
  if (text.empty() || text.size() > 3) return -1;
  int bits = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    bits = bits * 10 + (c - '0');
  }
  return bits <= max ? bits : -1;
}

// An entry whose prefix length is not one its address family has matches nothing.
bool InCidr(const std::string& host, std::string_view cidr) {
  size_t slash = cidr.find('/');
  std::string base(cidr.substr(0, slash));
  unsigned char a[16], b[16];
  if (!ParseIp(host, a) || !ParseIp(base, b)) return false;
  const bool v4 = base.find(':') == std::string::npos;
  int bits = PrefixLength(cidr.substr(slash + 1), v4 ? 32 : 128);
  if (bits < 0) return false;
  if (v4) bits += 96;  // IPv4 inside the mapped form
  for (int i = 0; i < bits; ++i) {
    int byte = i / 8, bit = 7 - i % 8;
    if (((a[byte] >> bit) & 1) != ((b[byte] >> bit) & 1)) return false;
  }
  return true;
}

std::string DefaultPort(const std::string& scheme) {
  return scheme == "https" ? "443" : "80";
}

bool Excluded(const std::string& noProxy, const UrlParts& url) {
  std::string port = url.port.empty() ? DefaultPort(url.scheme) : url.port;
  std::string_view list = noProxy;
  while (!list.empty()) {
    size_t comma = list.find(',');
    std::string_view entry = TrimBlanks(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    if (entry.empty()) continue;
    if (entry == "*") return true;
    if (entry.find('/') != std::string_view::npos) {
      if (InCidr(url.host, entry)) return true;
      continue;
    }
    // An entry may name a port: "host:port", "[v6]:port"; a bare IPv6 address names none.
    std::string entryHost(entry), entryPort;
    if (entry.front() == '[') {
      size_t close = entry.find(']');
      entryHost = std::string(entry.substr(1, close == std::string_view::npos ? 0 : close - 1));
      if (close != std::string_view::npos && close + 1 < entry.size() && entry[close + 1] == ':') {
        entryPort = std::string(entry.substr(close + 2));
      }
    } else if (std::count(entry.begin(), entry.end(), ':') == 1) {
      size_t c = entry.find(':');
      entryHost = std::string(entry.substr(0, c));
      entryPort = std::string(entry.substr(c + 1));
    }
    for (auto& ch : entryHost) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (!entryPort.empty() && entryPort != port) continue;
    unsigned char a[16], b[16];
    if (ParseIp(entryHost, b)) {
      if (ParseIp(url.host, a) && std::memcmp(a, b, 16) == 0) return true;
      continue;
    }
    if (entryHost.front() == '.') {
      // ".example.com" matches the subdomains only.
      if (url.host.size() > entryHost.size() && url.host.ends_with(entryHost)) return true;
      continue;
    }
    if (IsDomainOrSubdomain(url.host, entryHost)) return true;
  }
  return false;
}

}  // namespace

ProxyEnvironment ProxyEnvironment::FromEnvironment(
    const std::function<const char*(const char*)>& getenv) {
  return ProxyEnvironment{FirstSet(getenv, "HTTP_PROXY", "http_proxy"),
                          FirstSet(getenv, "HTTPS_PROXY", "https_proxy"),
                          FirstSet(getenv, "NO_PROXY", "no_proxy")};
}

std::string ProxyFor(const ProxyEnvironment& env, std::string_view url) {
  UrlParts parts;
  if (!SplitUrl(url, parts)) return "";
  const std::string& proxy = parts.scheme == "https" ? env.httpsProxy : env.httpProxy;
  if (proxy.empty() || IsLoopback(parts.host) || Excluded(env.noProxy, parts)) return "";
  if (proxy.find("://") == std::string::npos) return "http://" + proxy;
  return proxy;
}

namespace {

using orvex::platform::text::HexValue;

// "%" and two hexadecimal digits stand for that byte; any other "%" stands for itself.
std::string PercentDecoded(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

}  // namespace

std::optional<ProxyCredentials> ProxyCredentialsOf(std::string_view proxy) {
  const size_t schemeEnd = proxy.find("://");
  std::string_view authority =
      schemeEnd == std::string_view::npos ? proxy : proxy.substr(schemeEnd + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  const size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view info = authority.substr(0, at);
  const size_t colon = info.find(':');
  ProxyCredentials credentials;
  credentials.user = PercentDecoded(info.substr(0, colon));
  if (colon != std::string_view::npos)
    credentials.password = PercentDecoded(info.substr(colon + 1));
  return credentials;
}

}  // namespace orvex::platform::http
