#include "platform/http/redirect.h"

#include <optional>

#include "platform/http/url_parts.h"

namespace orvex::platform::http {
namespace {

// A URL reference split into its five parts; absent parts stay absent.
struct Reference {
  std::optional<std::string> scheme;
  std::optional<std::string> authority;
  std::string path;
  std::optional<std::string> query;
};

bool IsSchemeChar(char c, bool first) {
  bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return alpha || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
}

Reference Split(std::string_view s) {
  Reference r;
  if (size_t hash = s.find('#'); hash != std::string_view::npos) s = s.substr(0, hash);
  size_t colon = s.find(':');
  if (colon != std::string_view::npos && colon > 0 && colon < s.find_first_of("/?")) {
    bool ok = true;
    for (size_t i = 0; i < colon; ++i) ok = ok && IsSchemeChar(s[i], i == 0);
    if (ok) {
      r.scheme = Lower(s.substr(0, colon));
      s = s.substr(colon + 1);
    }
  }
  if (s.starts_with("//")) {
    size_t end = s.find_first_of("/?", 2);
    r.authority = std::string(s.substr(2, end == std::string_view::npos ? end : end - 2));
    s = end == std::string_view::npos ? std::string_view() : s.substr(end);
  }
  size_t q = s.find('?');
  r.path = std::string(s.substr(0, q));
  if (q != std::string_view::npos) r.query = std::string(s.substr(q + 1));
  return r;
}

// "/a/b/../c/./d" -> "/a/c/d".
std::string RemoveDotSegments(std::string_view in) {
  std::string out;
  while (!in.empty()) {
    if (in.starts_with("../")) {
      in.remove_prefix(3);
    } else if (in.starts_with("./")) {
      in.remove_prefix(2);
    } else if (in.starts_with("/./")) {
      in.remove_prefix(2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.starts_with("/../") || in == "/..") {
      in = in.size() == 3 ? std::string_view("/") : in.substr(3);
      size_t slash = out.rfind('/');
      out.erase(slash == std::string::npos ? 0 : slash);
    } else if (in == "." || in == "..") {
      in = {};
    } else {
      size_t next = in.find('/', 1);
      out.append(in.substr(0, next));
      in = next == std::string_view::npos ? std::string_view() : in.substr(next);
    }
  }
  return out;
}

// Bytes that may not stand in a URL as they are, written as %XX.
std::string EscapeUnsafe(std::string_view s) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (c > 0x7E || c == ' ' || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' ||
        c == '`' || c == '{' || c == '|' || c == '}') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string EffectivePort(const UrlParts& u) {
  if (!u.port.empty()) return u.port;
  return u.scheme == "https" ? "443" : u.scheme == "http" ? "80" : "";
}

}  // namespace

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

Result<std::string> ResolveLocation(std::string_view base, std::string_view location) {
  auto invalid = [&] {
    return Error("invalid redirect location \"" + std::string(location) + "\"");
  };
  for (unsigned char c : location) {
    if (c < 0x20 || c == 0x7F) return invalid();
  }
  Reference b = Split(base);
  Reference r = Split(location);
  Reference t;
  if (r.scheme) {
    t = r;
    t.path = RemoveDotSegments(r.path);
  } else {
    t.scheme = b.scheme;
    if (r.authority) {
      t.authority = r.authority;
      t.path = RemoveDotSegments(r.path);
      t.query = r.query;
    } else {
      t.authority = b.authority;
      if (r.path.empty()) {
        t.path = b.path;
        t.query = r.query ? r.query : b.query;
      } else {
        std::string merged = r.path;
        if (!r.path.starts_with("/")) {
          size_t slash = b.path.rfind('/');
          merged = (slash == std::string::npos ? std::string(b.authority ? "/" : "")
                                               : b.path.substr(0, slash + 1)) +
                   r.path;
        }
        t.path = RemoveDotSegments(merged);
        t.query = r.query;
      }
    }
  }
  if (!t.scheme || (*t.scheme != "http" && *t.scheme != "https") || !t.authority ||
      t.authority->empty()) {
    return Error("redirect to an unsupported URL \"" + std::string(location) + "\"");
  }
  std::string url = *t.scheme + "://" + *t.authority + EscapeUnsafe(t.path.empty() ? "/" : t.path);
  if (t.query) url += "?" + EscapeUnsafe(*t.query);
  UrlParts parts;
  if (!SplitUrl(url, parts)) return invalid();
  return url;
}

bool MayCarryCredentials(std::string_view first, std::string_view next) {
  UrlParts from, to;
  return SplitUrl(first, from) && SplitUrl(next, to) && from.scheme == to.scheme &&
         EffectivePort(from) == EffectivePort(to) && IsDomainOrSubdomain(to.host, from.host);
}

Request RedirectRequest(const Request& first, const Request& current, int status,
                        std::string location) {
  Request next = current;
  next.url = std::move(location);
  if ((status == 301 || status == 302 || status == 303) && current.method != "GET" &&
      current.method != "HEAD") {
    next.method = "GET";
    next.body.reset();
    std::erase_if(next.headers, [](const Header& h) {
      return SameName(h.name, "Content-Type") || SameName(h.name, "Content-Length");
    });
  }
  if (!MayCarryCredentials(first.url, next.url)) {
    std::erase_if(next.headers, [](const Header& h) {
      return SameName(h.name, "Authorization") || SameName(h.name, "WWW-Authenticate") ||
             SameName(h.name, "Cookie") || SameName(h.name, "Cookie2");
    });
  }
  return next;
}

}  // namespace orvex::platform::http
