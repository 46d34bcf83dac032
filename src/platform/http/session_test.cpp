/*
 * Runs Session against a scripted fake transport, with no network: each test lists the requests it
 * expects with their answers, calls Do, then checks the result or the requests the fake received.
 * The cases cover redirects with cookies and credentials, the wording of failures and the size
 * limit on answers. The last test checks the fake itself, since the others rely on it to report a
 * request that is missing or unexpected.
 */
#include "platform/http/session.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/http/fake_transport.h"
#include "platform/http/redirect.h"
#include "platform/http/testing.h"

namespace orvex::platform::http {
namespace {

Response Redirect(int status, std::string location, Headers headers = {}) {
  headers.push_back({"Location", std::move(location)});
  return Answer(status, "", "", std::move(headers));
}

// A session over a scripted transport; `fake` stays usable while the session lives.
struct Scripted {
  // Must stay declared before `session`: members are initialised in this order, and t.get() has to
  // be read before `t` is moved away, or it would give null.
  FakeTransport* fake;
  Session session;
  explicit Scripted(size_t maxAnswer = kMaxAnswerBytes)
      : Scripted(std::make_unique<FakeTransport>(), maxAnswer) {}
  Scripted(std::unique_ptr<FakeTransport> t, size_t maxAnswer)
      : fake(t.get()), session(std::move(t), Session::Options{maxAnswer}) {}
};

// The tests pass "-" as the fallback, which tells a missing header from an empty one.
std::string HeaderOr(const Headers& headers, std::string_view name, std::string fallback) {
  const std::string* v = FindHeader(headers, name);
  return v != nullptr ? *v : fallback;
}

TEST(Session, FollowsRedirectsWithCookiesAndCredentialsInTheirPlace) {
  Scripted s;
  // Each hop changes one thing: a 303 that sets a cookie, a 307 to a subdomain, a 302 to another
  // port. The first Do uses four entries; the fifth is for the second Do at the end.
  s.fake
      ->Expect("POST", "https://svc.test/api/a",
               Redirect(303, "/api/b", {{"Set-Cookie", "sid=1; Path=/"}}))
      .Expect("GET", "https://svc.test/api/b", Redirect(307, "https://eu.svc.test/api/c"))
      .Expect("GET", "https://eu.svc.test/api/c", Redirect(302, "https://svc.test:8443/api/d"))
      .Expect("GET", "https://svc.test:8443/api/d", JsonAnswer("{}"))
      .Expect("GET", "https://svc.test/api/e", JsonAnswer("[]"));
  Request first{"POST",
                "https://svc.test/api/a",
                {{"Authorization", "Bearer t"}, {"Cookie", "own=1"}, {"User-Agent", "u"}},
                "{}"};
  auto answer = s.session.Do(first);
  ASSERT_TRUE(answer.ok()) << answer.error().message();
  const auto& seen = s.fake->Received();
  // Stops the test here if the count is off, as the rows of `want` and seen[3] below are reached
  // by index.
  ASSERT_EQ(seen.size(), 4u);
  // One row for each request in order, "-" standing for no such header. The first has only its own
  // cookie, as nothing is stored until its answer arrives.
  struct Want {
    std::string authorization, cookie;
  } want[] = {
      {"Bearer t", "own=1"},
      {"Bearer t", "own=1; sid=1"},
      {"Bearer t", "own=1"},  // a subdomain: the credentials go, the host-only cookie does not
      // Another port: no credentials of the request; the run's cookies follow the cookie
      // rules, which do not tell ports apart.
      {"-", "sid=1"},
  };
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(HeaderOr(seen[i].headers, "Authorization", "-"), want[i].authorization) << i;
    EXPECT_EQ(HeaderOr(seen[i].headers, "Cookie", "-"), want[i].cookie) << i;
    EXPECT_EQ(HeaderOr(seen[i].headers, "Accept-Encoding", "-"), "gzip, deflate") << i;
    EXPECT_EQ(HeaderOr(seen[i].headers, "User-Agent", "-"), "u") << i;
  }
  EXPECT_FALSE(seen[1].body.has_value());  // 303 made it a GET
  // The answer names the last request as it went out, for the trace.
  EXPECT_EQ(answer->request.url, "https://svc.test:8443/api/d");
  EXPECT_EQ(answer->request.host, "svc.test:8443");
  EXPECT_EQ(answer->request.protocol, "HTTP/1.1");
  EXPECT_EQ(answer->request.headers, seen[3].headers);
  EXPECT_EQ(answer->originalUrl, "https://svc.test/api/a");
  // The cookie stays for the rest of the run.
  ASSERT_TRUE(s.session.Do({"GET", "https://svc.test/api/e", {}, std::nullopt}).ok());
  // "own=1" was a header of the first request and never entered the jar, so only the stored cookie
  // is sent.
  EXPECT_EQ(HeaderOr(s.fake->Received().back().headers, "Cookie", "-"), "sid=1");
}

TEST(Session, FailsNamingTheRequest) {
  Scripted s;
  // The bound is inclusive on purpose: eleven answers, for the first request and the ten redirects
  // followed. With one fewer, the last request would be unexpected; with one more, an entry would
  // be left over.
  for (int i = 0; i <= kMaxRedirects; ++i) {
    s.fake->Expect("GET", "http://h/loop", Redirect(302, "/loop"));
  }
  s.fake->ExpectFailure("GET", "http://h/down", "connection refused")
      .Expect("GET", "http://h/bad", Redirect(301, "ftp://h/x"))
      .Expect("GET", "http://h/br", Answer(200, "x", "text/plain", {{"Content-Encoding", "br"}}));
  // Listed in the order of the script above. The file: URL has no entry there, because Do refuses
  // it before it reaches the transport. For "/bad" the message leads with the URL that redirected,
  // not the one it pointed to.
  struct Case {
    std::string url, want;
  } cases[] = {
      {"http://h/loop", "Get \"http://h/loop\": stopped after 10 redirects"},
      {"http://h/down", "Get \"http://h/down\": connection refused"},
      {"http://h/bad", "Get \"http://h/bad\": redirect to an unsupported URL \"ftp://h/x\""},
      {"http://h/br", "Get \"http://h/br\": content decoder not found for Content-Encoding \"br\""},
      {"file:///etc/passwd", "Get \"file:///etc/passwd\": unsupported protocol scheme \"file\""},
  };
  for (const auto& c : cases) {
    auto a = s.session.Do({"GET", c.url, {}, std::nullopt});
    ASSERT_FALSE(a.ok()) << c.url;
    EXPECT_EQ(a.error().message(), c.want);
  }
}

TEST(Session, CapsTheAnswerAsReadAndAsInflated) {
  const size_t cap = 4096;
  Scripted s(cap);
  std::string full(cap, 'a');
  // `full` is exactly 4096 bytes, so the first two answers show that the limit itself is allowed,
  // plain or inflated. "/long" is one byte over as read; "/bomb" holds 1 MiB of one repeated
  // letter, which is small as sent and passes the limit only when inflated.
  s.fake->Expect("GET", "http://h/plain", Answer(200, full, "text/plain"))
      .Expect("GET", "http://h/gz",
              Answer(200, testing::Gzip(full), "", {{"Content-Encoding", "gzip"}}))
      .Expect("GET", "http://h/long", Answer(200, full + "a", "text/plain"))
      .Expect("GET", "http://h/bomb",
              Answer(200, testing::Gzip(std::string(1 << 20, 'a')), "",
                     {{"Content-Encoding", "gzip"}}));
  auto plain = s.session.Do({"GET", "http://h/plain", {}, std::nullopt});
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain->body.size(), cap);
  auto gz = s.session.Do({"GET", "http://h/gz", {}, std::nullopt});
  ASSERT_TRUE(gz.ok()) << gz.error().message();
  EXPECT_EQ(gz->body, full);
  // The body is plain by now, so a header still calling it gzip would mislead whoever reads the
  // answer.
  EXPECT_EQ(FindHeader(gz->headers, "Content-Encoding"), nullptr);
  for (std::string path : {"/long", "/bomb"}) {
    auto a = s.session.Do({"GET", "http://h" + path, {}, std::nullopt});
    ASSERT_FALSE(a.ok()) << path;
    EXPECT_EQ(a.error().message(), "Get \"http://h" + path + "\": the answer is larger than 4 KiB");
  }
  // The wording of the unit: a whole GiB is written as such, while 1000 falls short of 1 KiB and
  // is given in bytes.
  EXPECT_EQ(AnswerTooLarge(kMaxAnswerBytes), "the answer is larger than 1 GiB");
  EXPECT_EQ(AnswerTooLarge(1000), "the answer is larger than 1000 bytes");
}

TEST(FakeTransport, FailsTheTestOnAMissingOrUnexpectedRequest) {
  // The fake reports the unused entry when it is destroyed, so it must live and die inside this
  // block for the macro to catch the failure.
  EXPECT_NONFATAL_FAILURE(
      {
        FakeTransport fake;
        fake.Expect("GET", "http://h/a", JsonAnswer("{}"));
      },
      "expected request never came: GET http://h/a");
  // Nothing is scripted, so any request is one too many; the result is discarded because only the
  // reported failure matters.
  EXPECT_NONFATAL_FAILURE(
      {
        FakeTransport fake;
        (void)fake.RoundTrip({"GET", "http://h/b", {}, std::nullopt}, kMaxAnswerBytes);
      },
      "unexpected request GET http://h/b");
  // The macro accepts exactly one failure, so this also shows that a mismatched request is not
  // reported a second time as one that never came.
  EXPECT_NONFATAL_FAILURE(
      {
        FakeTransport fake;
        fake.Expect("GET", "http://h/a", JsonAnswer("{}"));
        (void)fake.RoundTrip({"GET", "http://h/b", {}, std::nullopt}, kMaxAnswerBytes);
      },
      "expected GET http://h/a, got GET http://h/b");
}

}  // namespace
}  // namespace orvex::platform::http
