/*
 * Turns a request path and query parameters into the URL to send, or into an error that quotes the
 * malformed text. FormUrl has ParseReference cut the path into a Parsed record, in the order
 * fragment, scheme, query, authority, path, and Write puts the record together again. A reference
 * without a scheme is then appended to the base and parsed a second time. That second pass does
 * not encode escapes twice, because ValidEncodedPath and SafeQuery let '%' through.
 */
#include "pkg/api/url.h"

#include <algorithm>
#include <cstdio>

#include "platform/format/quote.h"
#include "platform/text/hex.h"

namespace orvex::pkg::api {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool IsAlnum(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
// The path, form and host rules all build on this set, so a change here moves all three.
bool IsUnreserved(unsigned char c) {
  return IsAlnum(c) || c == '-' || c == '_' || c == '.' || c == '~';
}
bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
using orvex::platform::text::HexValue;

Error ParseError(std::string_view text, const std::string& what) {
  return Error("parse " + platform::format::Quote(text) + ": " + what);
}

// A byte that must be percent-encoded inside a path.
bool EscapeInPath(unsigned char c) {
  if (IsUnreserved(c)) return false;
  switch (c) {
    case '$':
    case '&':
    case '+':
    case ',':
    case '/':
    case ':':
    case ';':
    case '=':
    case '@':
      return false;
    default:
      return true;
  }
}

// Whether an escaped path may be sent as it is.
bool ValidEncodedPath(std::string_view s) {
  for (unsigned char c : s) {
    // Some of these marks would be encoded by EscapePath but may also stand as written, so
    // "/p/a!b'c" stays as it is. '%' passes because ParseReference has already run Unescape over
    // the same text.
    switch (c) {
      case '!':
      case '$':
      case '&':
      case '\'':
      case '(':
      case ')':
      case '*':
      case '+':
      case ',':
      case ';':
      case '=':
      case ':':
      case '@':
      case '[':
      case ']':
      case '%':
        continue;
      default:
        if (EscapeInPath(c)) return false;
    }
  }
  return true;
}

// Decodes %XX sequences; fails on a "%" not followed by two hexadecimal digits.
bool Unescape(std::string_view s, std::string& out, std::string& bad) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out.push_back(s[i]);
      continue;
    }
    // The size test comes first so that a '%' near the end does not read past the text. The
    // reported piece is cut at the end of the text: "%" alone for a final '%', "%zz" for wrong
    // digits.
    if (i + 2 >= s.size() || !IsHex(s[i + 1]) || !IsHex(s[i + 2])) {
      bad = std::string(s.substr(i, 3));
      return false;
    }
    out.push_back(static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
    // Skips the two digits; decoding happens once, so "%2541" gives "%41" and not "A".
    i += 2;
  }
  return true;
}

// Appends "%" and two upper-case hexadecimal digits for the byte.
void AppendPercent(std::string& out, unsigned char c) {
  out += '%';
  // For 0xC3 the high half is 12 and the low half 3, which gives "%C3". The unsigned type keeps
  // both indexes within 0 to 15.
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

// s with every byte for which `escape` holds percent-encoded.
template <class EscapeFn>
std::string PercentEncode(std::string_view s, EscapeFn escape) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (escape(c)) {
      AppendPercent(out, c);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

// Takes decoded text only: '%' itself is encoded, so an escaped "%20" would come out as "%2520".
std::string EscapePath(std::string_view s) {
  return PercentEncode(s, EscapeInPath);
}

// The query text as it may stand in a request line: bytes that are never valid there are
// percent-encoded, everything else is kept as written.
std::string SafeQuery(std::string_view s) {
  // '%' is not in the list, so escapes already in the query survive, while "a b" becomes "a%20b".
  return PercentEncode(s, [](unsigned char c) {
    return c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' ||
           c == '`' || c == '{' || c == '|' || c == '}';
  });
}

bool HasControl(std::string_view s) {
  // A space is not refused here; in a path or query it is percent-encoded later.
  return std::any_of(s.begin(), s.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

// The scheme of a reference, "" when it has none; fails on a reference starting with ":".
bool Scheme(std::string_view s, std::string& scheme, std::string& error) {
  scheme.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) continue;
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') {
      // A scheme cannot start with these characters. "1a:b" therefore has no scheme, and
      // ParseReference then refuses its colon.
      if (i == 0) return true;
      continue;
    }
    // A ':' reached through scheme characters alone ends the scheme. Any other character, such as
    // the '/' of "/x:y", means there is none.
    if (c == ':') {
      if (i == 0) {
        error = "missing protocol scheme";
        return false;
      }
      scheme = std::string(s.substr(0, i));
    }
    return true;
  }
  return true;
}

// Checks the authority of an absolute URL: host characters and a numeric port.
bool CheckAuthority(std::string_view authority, std::string& error) {
  // The last '@' ends the user information, so the checks below see only host and port.
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority = authority.substr(at + 1);
  }
  std::string_view host = authority, port;
  if (!authority.empty() && authority.front() == '[') {
    size_t close = authority.find(']');
    if (close == std::string_view::npos) {
      error = "missing ']' in host";
      return false;
    }
    // Inside brackets the colons belong to the host, so the port is looked for only after the ']'.
    host = authority.substr(1, close - 1);
    port = authority.substr(close + 1);
    if (!port.empty() && port.front() != ':') {
      error = "invalid port " + platform::format::Quote(port) + " after host";
      return false;
    }
  } else if (size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon);
  }
  // The port still holds its ':', so the digits start one place later. A lone ':' passes, as
  // nothing follows it; ":port" fails at its 'p'.
  if (!port.empty() &&
      !std::all_of(port.begin() + 1, port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    error = "invalid port " + platform::format::Quote(port) + " after host";
    return false;
  }
  for (unsigned char c : host) {
    // Bytes from 0x80 up pass, so a host name in UTF-8 is accepted and stays as written.
    if (c >= 0x80 || IsUnreserved(c)) continue;
    if (std::string_view("!$&'()*+,;=:%").find(static_cast<char>(c)) != std::string_view::npos)
      continue;
    error = "invalid character " + platform::format::Quote(std::string(1, static_cast<char>(c))) +
            " in host name";
    return false;
  }
  return true;
}

// The pieces of one reference as ParseReference cuts them and Write joins them. The ':' after the
// scheme and the '?' before the query are not stored; Write adds them.
struct Parsed {
  std::string scheme;
  std::string authority;  // with the leading "//", or "" when there is none
  bool hasAuthority = false;
  std::string path;  // normal form
  // Kept apart from the text because "/x?" has an empty query, yet Write must put its '?' back.
  bool hasQuery = false;
  // Held as written; SafeQuery encodes it only in Write.
  std::string query;
};

// Reads a URL or a URL reference; the fragment is checked and dropped.
Result<Parsed> ParseReference(std::string_view text) {
  if (HasControl(text)) return ParseError(text, "invalid control character in URL");
  std::string_view rest = text;
  std::string decoded, bad;
  // The fragment goes first, since a '?' or ':' after the '#' belongs to it and must not count as
  // the start of a query or as a colon in the path.
  if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
    if (!Unescape(rest.substr(hash + 1), decoded, bad)) {
      return ParseError(text, "invalid URL escape " + platform::format::Quote(bad));
    }
    rest = rest.substr(0, hash);
  }
  Parsed p;
  std::string error;
  if (!Scheme(rest, p.scheme, error)) return ParseError(text, error);
  if (!p.scheme.empty()) rest = rest.substr(p.scheme.size() + 1);
  // With the query gone before the colon check, "x?a:b" is accepted.
  if (size_t q = rest.find('?'); q != std::string_view::npos) {
    p.hasQuery = true;
    p.query = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }
  if (p.scheme.empty() && !rest.starts_with("/")) {
    // Only a colon ahead of the first slash is refused, because it could be taken for the end of a
    // scheme: "a/b:c" passes.
    size_t colon = rest.find(':'), slash = rest.find('/');
    if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash)) {
      return ParseError(text, "first path segment in URL cannot contain colon");
    }
  }
  if (rest.starts_with("//")) {
    // The search starts after the leading "//". In "//h/x" end is 3, so the authority is "h" and
    // the path "/x".
    size_t end = rest.find('/', 2);
    std::string_view authority =
        rest.substr(2, end == std::string_view::npos ? rest.npos : end - 2);
    if (!CheckAuthority(authority, error)) return ParseError(text, error);
    p.hasAuthority = true;
    p.authority = "//" + std::string(authority);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  }
  // Needed even when the path is kept as written, since it is the check on the path's escapes.
  if (!Unescape(rest, decoded, bad))
    return ParseError(text, "invalid URL escape " + platform::format::Quote(bad));
  // "/p/%7e" is valid and keeps its lower-case escape. "/p/é{" is not, because of the 'é' and the
  // '{', so the decoded path is encoded anew as "/p/%C3%A9%7B".
  p.path = ValidEncodedPath(rest) ? std::string(rest) : EscapePath(decoded);
  return p;
}

std::string Write(const Parsed& p) {
  std::string out;
  if (!p.scheme.empty()) out = p.scheme + ":";
  out += p.authority + p.path;
  if (p.hasQuery) {
    out += '?';
    out += SafeQuery(p.query);
  }
  return out;
}

}  // namespace

std::string FormEscape(std::string_view s) {
  std::string out;
  // Unlike EscapePath this encodes '&', '=' and '+' too, so that inside a name or value they
  // cannot be read as separators or as a space.
  for (unsigned char c : s) {
    if (IsUnreserved(c)) {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      AppendPercent(out, c);
    }
  }
  return out;
}

std::string EncodeQuery(const Query& query) {
  Query sorted = query;
  // The sort compares names only and must be stable: b=2, a=1, b=1 becomes a=1, b=2, b=1.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  for (const auto& [name, value] : sorted) {
    // Each pair adds at least its "=", so an empty text means the first pair even if names and
    // values are empty.
    if (!out.empty()) out += "&";
    out += FormEscape(name) + "=" + FormEscape(value);
  }
  return out;
}

Result<std::string> FormUrl(std::string_view base, std::string_view path, const Query& query) {
  Result<Parsed> ref = ParseReference(path);
  if (!ref.ok()) return ref.error();
  std::string url;
  if (!ref->scheme.empty()) {
    // The base plays no part here and is not even parsed.
    url = Write(*ref);
  } else {
    std::string relative = Write(*ref);
    if (!relative.empty() && relative.front() != '/') relative = "/" + relative;
    std::string joined = std::string(base) + relative;
    // The joined text must itself be a URL (the base may be faulty).
    Result<Parsed> full = ParseReference(joined);
    if (!full.ok()) return full.error();
    url = Write(*full);
  }
  if (!query.empty()) {
    size_t q = url.find('?');
    if (q == std::string::npos) {
      url += "?";
    } else if (q + 1 < url.size()) {
      url += "&";
    }
    url += EncodeQuery(query);
  }
  return url;
}

}  // namespace orvex::pkg::api
