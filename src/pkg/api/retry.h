#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "platform/errors/error.h"
#include "platform/http/message.h"

namespace orvex::pkg::api {

using Wait = std::chrono::milliseconds;

// The longest wait a Retry-After may ask for: one that asks for more ends the retries.
inline constexpr Wait kLongestRetryAfter = std::chrono::seconds(60);
// The doubling step of a retry without Retry-After: 0.5 s before the first, then 1 s, 2 s, ...
inline constexpr Wait kFirstStep = std::chrono::milliseconds(500);
inline constexpr Wait kLongestStep = std::chrono::seconds(30);

// The answers that ask to be asked again later: 429, 502, 503 and 504.
bool AsksAgainLater(int status);

// The wait that a Retry-After value asks for: whole seconds, or an HTTP date (no wait when it
// has passed). Nothing when the value is neither.
std::optional<Wait> RetryAfter(std::string_view value, std::chrono::system_clock::time_point now);

// The doubling step before retry number `retry` (0 for the first), at most kLongestStep.
Wait BackoffStep(int retry);

// A wait between half and all of that step; `unit` is a random number from 0 up to 1.
Wait Backoff(int retry, double unit);

// What one sending of a request brought.
struct Sent {
  const Result<platform::http::Response>* outcome;
  bool refusedOrReset = false;  // a failure without a byte of an answer (see Session::Do)
};

// Whether the request is sent again after `retried` retries of the `allowed`, and after which
// wait. Sent again: a connection refused or reset before the answer began, and an answer that
// asks again later (AsksAgainLater), after its Retry-After or else after Backoff(retried, unit).
// Not sent again: once `allowed` retries are spent, any other failure or answer, and an answer
// whose Retry-After asks for more than kLongestRetryAfter.
std::optional<Wait> RetryWait(const Sent& sent, int retried, int allowed,
                              std::chrono::system_clock::time_point now, double unit);

}  // namespace orvex::pkg::api
