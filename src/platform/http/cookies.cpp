/*
 * Turns the Set-Cookie headers of an answer into cookies kept under limits, and picks the ones
 * that go back with a later request. Store reads one header at a time, starting from the defaults
 * the URL gives and letting attributes override them, then hands the result to Keep, which
 * replaces, removes or inserts. Three maps describe the same cookies: one by key, one by order of
 * setting and one by that order per domain. Keep and Drop change all three together. HeaderFor
 * only reads, so a cookie whose time has run out is passed over but stays stored. Nothing here
 * locks: callers must not let Store overlap with other calls on the same jar.
 */
#include "platform/http/cookies.h"

#include <algorithm>
#include <charconv>

#include "platform/http/url_parts.h"
#include "platform/time/time.h"

namespace orvex::platform::http {
namespace {

// The directory of a request path: "/a/b" -> "/a", "/a" -> "/".
std::string DefaultPath(std::string_view path) {
  if (path.empty() || path.front() != '/') return "/";
  size_t slash = path.rfind('/');
  return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

// A match must end at a path segment: "/app" covers "/app/x" but not "/application", while "/"
// covers every path that starts with it. After the equality test a request path with this prefix
// is surely longer, so the index is in range.
bool PathMatches(std::string_view requestPath, std::string_view cookiePath) {
  if (requestPath == cookiePath) return true;
  return requestPath.starts_with(cookiePath) &&
         (cookiePath.ends_with('/') || requestPath[cookiePath.size()] == '/');
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Succeeds only when the whole view is a number that fits an int; on failure `out` keeps its old
// value.
bool ParseInt(std::string_view s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

// Cuts the text into tokens and gives each to the first field that is still open and fits it, in
// the order time, day, month, year. This is why the field order of the text hardly matters. `out`
// is written only on success.
bool ParseCookieDate(std::string_view text, CookieJar::Clock::time_point& out) {
  static constexpr std::string_view kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                 "jul", "aug", "sep", "oct", "nov", "dec"};
  // The colon is no delimiter, so "07:28:00" stays one token, whereas '-' is one and "21-Oct-15"
  // falls into three.
  auto delimiter = [](char c) {
    return c == '\t' || (c >= ' ' && c <= '/') || (c >= ';' && c <= '@') ||
           (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
  };
  // -1 marks a field not found yet; the range check at the end also catches those still missing.
  int hour = -1, minute = -1, second = -1, day = -1, month = -1, year = -1;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && delimiter(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !delimiter(text[i])) ++i;
    std::string_view token = text.substr(start, i - start);
    // Delimiters at the end of the text leave an empty last token.
    if (token.empty()) continue;
    size_t digits = 0;
    while (digits < token.size() && token[digits] >= '0' && token[digits] <= '9') ++digits;
    if (hour < 0 && token.find(':') != std::string_view::npos) {
      // hh:mm:ss, each one or two digits
      int parts[3];
      std::string_view rest = token;
      bool ok = true;
      for (int k = 0; k < 3 && ok; ++k) {
        // The first two parts end at a colon and must be digits throughout; the third takes the
        // rest and may have other characters after its digits.
        size_t colon = k < 2 ? rest.find(':') : rest.size();
        std::string_view part = rest.substr(0, colon);
        size_t n = 0;
        while (n < part.size() && part[n] >= '0' && part[n] <= '9') ++n;
        ok = n >= 1 && n <= 2 && (k < 2 ? n == part.size() : true) &&
             ParseInt(part.substr(0, n), parts[k]);
        rest = colon < rest.size() ? rest.substr(colon + 1) : std::string_view();
      }
      // The fields are set together or not at all, so testing hour alone tells whether a time was
      // found.
      if (ok) {
        hour = parts[0], minute = parts[1], second = parts[2];
        continue;
      }
    }
    // `digits` counts the whole run, so "2015" with its four cannot be taken for a day. In
    // "21-Oct-15" the 21 becomes the day, and 15, coming when the day is filled, the year.
    if (day < 0 && digits >= 1 && digits <= 2 && ParseInt(token.substr(0, digits), day)) continue;
    // Three letters decide, so "October" works like "Oct"; a weekday such as "Wed" matches no
    // month and has no digits for a year, so it is ignored.
    if (month < 0 && token.size() >= 3) {
      std::string m = Lower(token.substr(0, 3));
      for (int k = 0; k < 12; ++k) {
        if (m == kMonths[k]) month = k + 1;
      }
      if (month > 0) continue;
    }
    if (year < 0 && digits >= 2 && digits <= 4) ParseInt(token.substr(0, digits), year);
  }
  // Two-digit years: 70 to 99 become 1970 to 1999, 0 to 69 become 2000 to 2069, so 15 means 2015.
  if (year >= 70 && year <= 99) year += 1900;
  if (year >= 0 && year <= 69) year += 2000;
  if (hour < 0 || day < 1 || day > 31 || month < 1 || year < 1601 || hour > 23 || minute > 59 ||
      second > 59) {
    return false;
  }
  time::Time t = time::Time::FromCivil(year, month, day, hour, minute, second, 0, 0);
  if (t.ToCivil().day != day) return false;  // 31 February and the like
  // The clock spans about 1678 to 2262; times beyond stand at its ends.
  if (year < 1971) {
    // 1970 is included here; the lowest time counts as expired whatever `now` is.
    out = CookieJar::Clock::time_point::min();
  } else if (year > 2261) {
    out = CookieJar::Clock::time_point::max();
  } else {
    out = CookieJar::Clock::time_point(std::chrono::seconds(t.unix_seconds()));
  }
  return true;
}

void CookieJar::Store(std::string_view url, const Headers& answerHeaders, Clock::time_point now) {
  UrlParts where;
  if (!SplitUrl(url, where)) return;
  for (const auto& h : answerHeaders) {
    if (!SameName(h.name, "Set-Cookie")) continue;
    std::string_view rest = h.value;
    size_t semi = rest.find(';');
    // Without a semicolon `semi` is npos and substr takes the whole header.
    std::string_view pair = rest.substr(0, semi);
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    // The first '=' divides, so a value may itself contain '='.
    size_t eq = pair.find('=');
    if (eq == std::string_view::npos) continue;
    Key key{"", "", std::string(TrimBlanks(pair.substr(0, eq)))};
    Cookie c;
    c.value = std::string(TrimBlanks(pair.substr(eq + 1)));
    if (key.name.empty() || key.name.size() + c.value.size() > kMaxCookieBytes) continue;
    // Defaults for a cookie without Path or Domain: the directory of the request path, and the
    // answering host alone, as hostOnly starts out true.
    key.path = DefaultPath(where.path);
    key.domain = where.host;
    bool haveMaxAge = false, refused = false;
    while (!rest.empty()) {
      semi = rest.find(';');
      std::string_view attr = rest.substr(0, semi);
      rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
      eq = attr.find('=');
      std::string attribute = Lower(TrimBlanks(attr.substr(0, eq)));
      std::string_view value = eq == std::string_view::npos ? "" : TrimBlanks(attr.substr(eq + 1));
      if (attribute == "max-age") {
        std::string_view digits = value.starts_with('-') ? value.substr(1) : value;
        // A Max-Age that is not a number is ignored and leaves haveMaxAge false, so an Expires
        // after it still counts.
        if (!AllDigits(digits)) continue;
        haveMaxAge = true;
        long long secs = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), secs);
        (void)end;
        if (value.starts_with('-') || secs == 0) {
          // Zero or a negative age means expired at once, which makes Keep remove the stored
          // namesake.
          c.expires = Clock::time_point::min();
        } else if (ec == std::errc() && secs < 100LL * 365 * 24 * 3600) {
          c.expires = now + std::chrono::seconds(secs);
        }
      } else if (attribute == "expires" && !haveMaxAge) {
        Clock::time_point when;
        // An unreadable date leaves the expiry as it was.
        if (ParseCookieDate(value, when)) c.expires = when;
      } else if (attribute == "domain" && !value.empty()) {
        std::string domain = Lower(value.starts_with('.') ? value.substr(1) : value);
        // The host itself is accepted even without a dot in it; the attribute then only opens the
        // cookie to subdomains.
        if (domain == where.host) {
          c.hostOnly = false;
        } else if (domain.find('.') != std::string::npos &&
                   IsDomainOrSubdomain(where.host, domain)) {
          c.hostOnly = false;
          // The cookie is filed under the wider domain: set by api.example.com with
          // Domain=example.com, it is found from eu.example.com too.
          key.domain = domain;
        } else {
          // The whole cookie is dropped, not just the attribute: storing it as host-only would
          // keep something the server did not ask for.
          refused = true;
        }
      } else if (attribute == "path" && value.starts_with('/')) {
        key.path = std::string(value);
      } else if (attribute == "secure") {
        c.secure = true;
      }
    }
    // Only a secure origin may set a cookie that is sent to secure origins only.
    if (refused || (c.secure && where.scheme != "https")) continue;
    // The counterpart of HeaderFor's `expires > now`: a cookie expiring exactly now is gone in
    // both.
    bool expired = c.expires <= now;
    Keep(std::move(key), std::move(c), expired);
  }
}

// `it` must point into cookies_. That entry is erased last because its key and `set` number lead
// to the other two. A domain left without cookies loses its map, so empty ones do not pile up.
void CookieJar::Drop(std::map<Key, Cookie>::iterator it) {
  bySet_.erase(it->second.set);
  auto domain = byDomain_.find(it->first.domain);
  domain->second.erase(it->second.set);
  if (domain->second.empty()) byDomain_.erase(domain);
  cookies_.erase(it);
}

void CookieJar::DropOldest(const std::string* domain) {
  const auto& order = domain == nullptr ? bySet_ : byDomain_.find(*domain)->second;
  // Numbers in `set` only grow, so the first entry is the least recently set; the chosen map must
  // not be empty.
  Drop(cookies_.find(order.begin()->second));
}

void CookieJar::Keep(Key key, Cookie cookie, bool expired) {
  auto same = cookies_.find(key);
  if (same != cookies_.end()) {
    // A replaced cookie keeps its place in the header but gets a new `set` number below, so it
    // becomes the last to be dropped.
    cookie.created = same->second.created;
    Drop(same);
  } else {
    cookie.created = next_;
  }
  // Comes after the removal above, which is how an expired cookie deletes its namesake.
  if (expired) return;
  cookie.set = next_++;
  bySet_.emplace(cookie.set, key);
  auto& domain = byDomain_[key.domain];
  domain.emplace(cookie.set, key);
  // A copy, because `key` is moved from in the next statement and the domain is still needed after
  // it.
  const std::string name = key.domain;
  cookies_.emplace(std::move(key), std::move(cookie));
  // One insertion exceeds a limit by at most one, so one drop is enough. The newcomer has the
  // highest `set` number and is never the one dropped.
  if (domain.size() > kMaxPerDomain) DropOldest(&name);
  if (cookies_.size() > kMaxCookies) DropOldest(nullptr);
}

std::string CookieJar::HeaderFor(std::string_view url, Clock::time_point now) const {
  UrlParts where;
  if (!SplitUrl(url, where)) return "";
  std::string path = where.path.empty() ? "/" : where.path;
  // Only the host's own domain and the domains above it can hold its cookies.
  std::vector<std::pair<const Key*, const Cookie*>> chosen;
  // Goes from the host upwards: "api.example.com", "example.com", "com".
  std::string_view domain = where.host;
  for (;;) {
    // Empty path and name sort before all others, so this finds the domain's first cookie.
    for (auto it = cookies_.lower_bound(Key{std::string(domain), "", ""});
         it != cookies_.end() && it->first.domain == domain; ++it) {
      const auto& [key, c] = *it;
      bool host =
          c.hostOnly ? where.host == key.domain : IsDomainOrSubdomain(where.host, key.domain);
      if (host && PathMatches(path, key.path) && (!c.secure || where.scheme == "https") &&
          c.expires > now) {
        // Pointers into the map suffice, as nothing changes the jar before they are used.
        chosen.emplace_back(&key, &c);
      }
    }
    size_t dot = domain.find('.');
    if (dot == std::string_view::npos) break;
    domain.remove_prefix(dot + 1);
  }
  std::sort(chosen.begin(), chosen.end(), [](const auto& a, const auto& b) {
    if (a.first->path.size() != b.first->path.size()) {
      return a.first->path.size() > b.first->path.size();
    }
    return a.second->created < b.second->created;
  });
  std::string out;
  for (const auto& [key, c] : chosen) {
    if (!out.empty()) out += "; ";
    out += key->name;
    out += '=';
    out += c->value;
  }
  return out;
}

}  // namespace orvex::platform::http
