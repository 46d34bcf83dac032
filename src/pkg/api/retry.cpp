#include "pkg/api/retry.h"

#include <algorithm>

#include "platform/http/cookies.h"

namespace orvex::pkg::api {

namespace http = platform::http;

bool AsksAgainLater(int status) {
  return status == 429 || status == 502 || status == 503 || status == 504;
}

std::optional<Wait> RetryAfter(std::string_view value, std::chrono::system_clock::time_point now) {
  value = http::TrimBlanks(value);
  if (value.empty()) return std::nullopt;
  if (std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // Anything over a day is as good as a day: both end the retries.
    constexpr long long kDay = 24 * 60 * 60;
    long long seconds = 0;
    for (char c : value) seconds = std::min(kDay, seconds * 10 + (c - '0'));
    return std::chrono::seconds(seconds);
  }
  http::CookieJar::Clock::time_point when;
  if (!http::ParseCookieDate(value, when)) return std::nullopt;
  if (when <= now) return Wait(0);
  return std::chrono::ceil<Wait>(when - now);
}

Wait BackoffStep(int retry) {
  Wait step = kFirstStep;
  for (int i = 0; i < retry && step < kLongestStep; ++i) step *= 2;
  return std::min(step, kLongestStep);
}

Wait Backoff(int retry, double unit) {
  unit = std::clamp(unit, 0.0, 1.0);
  Wait step = BackoffStep(retry);
  return step / 2 + Wait(static_cast<Wait::rep>(static_cast<double>((step / 2).count()) * unit));
}

std::optional<Wait> RetryWait(const Sent& sent, int retried, int allowed,
                              std::chrono::system_clock::time_point now, double unit) {
  if (retried >= allowed) return std::nullopt;
  if (!sent.outcome->ok()) {
    if (!sent.refusedOrReset) return std::nullopt;
    return Backoff(retried, unit);
  }
  const http::Response& answer = sent.outcome->value();
  if (!AsksAgainLater(answer.status)) return std::nullopt;
  if (const std::string* header = http::FindHeader(answer.headers, "Retry-After")) {
    if (std::optional<Wait> asked = RetryAfter(*header, now)) {
      if (*asked > kLongestRetryAfter) return std::nullopt;
      return asked;
    }
  }
  return Backoff(retried, unit);
}

}  // namespace orvex::pkg::api
