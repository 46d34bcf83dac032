#pragma once

#include <chrono>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/message.h"

namespace orvex::platform::http {

// The cookies that answers set, kept in memory for the run and sent back to matching URLs.
// Domain, Path, Secure, Max-Age and Expires are honoured; a Domain attribute must cover the
// host that set it and hold a dot (a cookie for a whole top-level domain is refused), and a
// Secure cookie must come from https. Other attributes are ignored.
//
// The jar is bounded, so that a server cannot make it grow without end: it keeps at most
// kMaxPerDomain cookies per domain and kMaxCookies in all, dropping the least recently set
// first, and refuses a cookie whose name and value together exceed kMaxCookieBytes.
class CookieJar {
 public:
  using Clock = std::chrono::system_clock;

  static constexpr size_t kMaxPerDomain = 50;
  static constexpr size_t kMaxCookies = 3000;
  static constexpr size_t kMaxCookieBytes = 4096;

  // Keeps what the Set-Cookie headers of an answer from `url` set; a cookie that has expired
  // removes its namesake.
  void Store(std::string_view url, const Headers& answerHeaders, Clock::time_point now);

  // "a=1; b=2": the cookies for a request to `url`, longer paths first, then older ones first;
  // "" when none match.
  std::string HeaderFor(std::string_view url, Clock::time_point now) const;

  // How many cookies are kept.
  size_t size() const { return cookies_.size(); }

 private:
  // A cookie is known by its domain, path and name; the domain comes first so that the
  // cookies of one domain lie together.
  struct Key {
    std::string domain, path, name;
    friend auto operator<=>(const Key&, const Key&) = default;
  };
  struct Cookie {
    std::string value;
    bool hostOnly = true;
    bool secure = false;
    Clock::time_point expires = Clock::time_point::max();
    uint64_t created = 0;  // the order in which names first came; kept when a cookie is replaced
    uint64_t set = 0;      // the order in which cookies were last set
  };
  void Keep(Key key, Cookie cookie, bool expired);
  void Drop(std::map<Key, Cookie>::iterator it);
  // Drops the least recently set cookie of `domain`, or of all when `domain` is null.
  void DropOldest(const std::string* domain);

  std::map<Key, Cookie> cookies_;
  std::map<uint64_t, Key> bySet_;                                         // every cookie by `set`
  std::map<std::string, std::map<uint64_t, Key>, std::less<>> byDomain_;  // the same per domain
  uint64_t next_ = 0;
};

// The time of a cookie's Expires attribute ("Wed, 21 Oct 2026 07:28:00 GMT" and the older
// forms), read as leniently as browsers do; false when it names no valid time.
bool ParseCookieDate(std::string_view text, CookieJar::Clock::time_point& out);

}  // namespace orvex::platform::http
