#include "pkg/api/retry.h"

#include <gtest/gtest.h>

namespace orvex::pkg::api {
namespace {

namespace http = platform::http;
using std::chrono::milliseconds;
using std::chrono::seconds;

// 1994-11-06 08:49:37 UTC.
const auto kNow = std::chrono::system_clock::time_point(seconds(784111777));

TEST(RetryTest, StatusesThatAskAgainLater) {
  for (int status : {429, 502, 503, 504}) EXPECT_TRUE(AsksAgainLater(status)) << status;
  for (int status : {200, 301, 400, 401, 404, 408, 425, 500, 501, 505}) {
    EXPECT_FALSE(AsksAgainLater(status)) << status;
  }
}

TEST(RetryTest, RetryAfterInSecondsOrAsADate) {
  struct Case {
    const char* value;
    std::optional<milliseconds> want;
  };
  const Case cases[] = {
      {"0", milliseconds(0)},
      {"7", seconds(7)},
      {" 60 ", seconds(60)},
      {"61", seconds(61)},
      {"99999999999999999999999", seconds(86400)},  // no overflow: as good as a day
      {"Sun, 06 Nov 1994 08:49:39 GMT", seconds(2)},
      {"Sunday, 06-Nov-94 08:50:37 GMT", seconds(60)},
      {"Sun Nov  6 08:51:37 1994", seconds(120)},
      {"Sun, 06 Nov 1994 08:00:00 GMT", milliseconds(0)},  // past: no wait
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"1.5", std::nullopt},
      {"soon", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(RetryAfter(c.value, kNow), c.want) << c.value;
}

TEST(RetryTest, BackoffDoublesUpToThirtySeconds) {
  struct Case {
    int retry;
    milliseconds step;
  };
  for (const Case& c :
       {Case{0, milliseconds(500)}, Case{1, seconds(1)}, Case{2, seconds(2)}, Case{5, seconds(16)},
        Case{6, seconds(30)}, Case{9, seconds(30)}, Case{1000, seconds(30)}}) {
    EXPECT_EQ(BackoffStep(c.retry), c.step) << c.retry;
    // A random part of it: from a half of the step up to all of it.
    EXPECT_EQ(Backoff(c.retry, 0.0), c.step / 2) << c.retry;
    EXPECT_EQ(Backoff(c.retry, 0.5), c.step * 3 / 4) << c.retry;
    EXPECT_LE(Backoff(c.retry, 0.999999), c.step) << c.retry;
    EXPECT_GT(Backoff(c.retry, 0.999999), c.step * 99 / 100) << c.retry;
  }
}

http::Response AnswerOf(int status, http::Headers headers = {}) {
  http::Response r;
  r.status = status;
  r.headers = std::move(headers);
  return r;
}

TEST(RetryTest, WhenARequestIsSentAgain) {
  struct Case {
    const char* name;
    Result<http::Response> outcome;
    bool refusedOrReset;
    int retried, allowed;
    std::optional<milliseconds> want;
  };
  const Case cases[] = {
      {"503 without Retry-After: the first step", AnswerOf(503), false, 0, 1, milliseconds(375)},
      {"the third retry: the third step", AnswerOf(502), false, 2, 3, milliseconds(1500)},
      {"429 with Retry-After", AnswerOf(429, {{"retry-after", "3"}}), false, 0, 2, seconds(3)},
      {"Retry-After of a minute", AnswerOf(504, {{"Retry-After", "60"}}), false, 0, 2, seconds(60)},
      {"Retry-After over a minute ends the retries", AnswerOf(503, {{"Retry-After", "61"}}), false,
       0, 2, std::nullopt},
      {"unreadable Retry-After: the step", AnswerOf(503, {{"Retry-After", "later"}}), false, 1, 2,
       milliseconds(750)},
      {"retries spent", AnswerOf(503), false, 2, 2, std::nullopt},
      {"no retries allowed", AnswerOf(503), false, 0, 0, std::nullopt},
      {"200", AnswerOf(200), false, 0, 3, std::nullopt},
      {"500", AnswerOf(500, {{"Retry-After", "0"}}), false, 0, 3, std::nullopt},
      {"404", AnswerOf(404), false, 0, 3, std::nullopt},
      {"refused", Error("connection refused"), true, 0, 1, milliseconds(375)},
      {"refused, retries spent", Error("connection refused"), true, 1, 1, std::nullopt},
      {"a time-out or a failed lookup or handshake", Error("timed out"), false, 0, 3, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RetryWait(Sent{&c.outcome, c.refusedOrReset}, c.retried, c.allowed, kNow, 0.5),
              c.want)
        << c.name;
  }
}

}  // namespace
}  // namespace orvex::pkg::api
