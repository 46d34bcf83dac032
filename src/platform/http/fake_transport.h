#pragma once
// For tests only (it reports through GoogleTest): a transport that answers from a script.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/http/transport.h"

namespace orvex::platform::http {

// Answers the requests it expects, in the order they were scripted. A request that does not
// match the next expected method and URL fails the test and gets an error; expected requests
// that never came fail the test when the transport goes away (or at Verify). Answers keep the
// transport's contract: a body over the reader's limit fails with AnswerTooLarge.
class FakeTransport : public Transport {
 public:
  ~FakeTransport() override { Verify(); }

  // The next request must be `method` to exactly `url`; it gets `answer`.
  FakeTransport& Expect(std::string method, std::string url, Response answer,
                        const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    script_.push_back({std::move(method), std::move(url), std::move(answer), "", file, line});
    return *this;
  }
  // The next request must be `method` to `url`; it fails with `cause`, as when no answer came.
  FakeTransport& ExpectFailure(std::string method, std::string url, std::string cause,
                               const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    script_.push_back({std::move(method), std::move(url), {}, std::move(cause), file, line});
    return *this;
  }

  Result<Response> RoundTrip(const Request& request, size_t maxBody) override {
    received_.push_back(request);
    if (script_.empty()) {
      ADD_FAILURE() << "unexpected request " << request.method << " " << request.url;
      return Error("no answer scripted");
    }
    Step step = std::move(script_.front());
    script_.pop_front();
    if (step.method != request.method || step.url != request.url) {
      ADD_FAILURE_AT(step.file, step.line) << "expected " << step.method << " " << step.url
                                           << ", got " << request.method << " " << request.url;
      return Error("no answer scripted");
    }
    if (!step.failure.empty()) return Error(step.failure);
    if (step.answer.body.size() > maxBody) return Error(AnswerTooLarge(maxBody));
    if (step.answer.reason.empty())
      step.answer.reason = std::string(StatusText(step.answer.status));
    if (step.answer.protocol.empty()) step.answer.protocol = "HTTP/1.1";
    return step.answer;
  }

  // Fails the test for each expected request that has not come; forgets them.
  void Verify() {
    for (const auto& step : script_) {
      ADD_FAILURE_AT(step.file, step.line)
          << "expected request never came: " << step.method << " " << step.url;
    }
    script_.clear();
  }

  // Every request received, in order, as the transport got it.
  const std::vector<Request>& Received() const { return received_; }

 private:
  struct Step {
    std::string method, url;
    Response answer;
    std::string failure;
    const char* file;
    int line;
  };
  std::deque<Step> script_;
  std::vector<Request> received_;
};

// An answer with a body and, when given, a Content-Type.
inline Response Answer(int status, std::string body, std::string contentType = "",
                       Headers headers = {}) {
  Response r;
  r.status = status;
  r.body = std::move(body);
  if (!contentType.empty()) headers.insert(headers.begin(), {"Content-Type", contentType});
  r.headers = std::move(headers);
  return r;
}

inline Response JsonAnswer(std::string body, int status = 200) {
  return Answer(status, std::move(body), "application/json");
}

}  // namespace orvex::platform::http
