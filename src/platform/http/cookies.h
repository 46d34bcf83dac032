#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/message.h"

namespace orvex::platform::http {

// The cookies that answers set, kept in memory for the run and sent back to matching URLs.
// Domain, Path, Secure, Max-Age and Expires are honoured; a Domain attribute must cover the
// host that set it and hold a dot (a cookie for a whole top-level domain is refused), and a
// Secure cookie must come from https. Other attributes are ignored.
class CookieJar {
 public:
  using Clock = std::chrono::system_clock;

  // Keeps what the Set-Cookie headers of an answer from `url` set; a cookie that has expired
  // removes its namesake.
  void Store(std::string_view url, const Headers& answerHeaders, Clock::time_point now);

  // "a=1; b=2": the cookies for a request to `url`, longer paths first, then older ones first;
  // "" when none match.
  std::string HeaderFor(std::string_view url, Clock::time_point now) const;

 private:
  struct Cookie {
    std::string name, value, domain, path;
    bool hostOnly = true;
    bool secure = false;
    Clock::time_point expires = Clock::time_point::max();
    uint64_t created = 0;
  };
  void Keep(Cookie cookie, bool expired);

  std::vector<Cookie> cookies_;
  uint64_t next_ = 0;
};

// The time of a cookie's Expires attribute ("Wed, 21 Oct 2026 07:28:00 GMT" and the older
// forms), read as leniently as browsers do; false when it names no valid time.
bool ParseCookieDate(std::string_view text, CookieJar::Clock::time_point& out);

}  // namespace orvex::platform::http
