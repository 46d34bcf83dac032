#include "platform/http/redirect.h"

#include <gtest/gtest.h>

namespace orvex::platform::http {
namespace {

TEST(RedirectRequest, CredentialsGoOnlyToTheSameOriginOrASubdomain) {
  struct Case {
    std::string to;
    bool keepsCredentials;
  } cases[] = {
      {"https://api.example.com/b", true},
      {"https://api.example.com:443/b", true},  // the scheme's own port, written out
      {"https://eu.api.example.com/b", true},
      {"https://API.Example.COM/b", true},
      {"https://api.example.com:8443/b", false},  // another port may be another service
      {"https://eu.api.example.com:8443/b", false},
      {"http://api.example.com/b", false},  // never over plain http
      {"https://example.com/b", false},     // the parent domain is another host
      {"https://other.org/b", false},
      {"https://xapi.example.com/b", false},
      {"https://api.example.com.evil.org/b", false},
  };
  Request first{"GET",
                "https://api.example.com/a",
                {{"Authorization", "Bearer t"}, {"Cookie", "s=1"}, {"User-Agent", "u"}},
                std::nullopt};
  for (const auto& c : cases) {
    Request next = RedirectRequest(first, first, 302, c.to);
    EXPECT_EQ(FindHeader(next.headers, "Authorization") != nullptr, c.keepsCredentials) << c.to;
    EXPECT_EQ(FindHeader(next.headers, "Cookie") != nullptr, c.keepsCredentials) << c.to;
    EXPECT_NE(FindHeader(next.headers, "User-Agent"), nullptr) << c.to;
  }
  // The rule compares with the first request: a chain that passed elsewhere does not win the
  // credentials back, and an IP address has no subdomains.
  Request away = RedirectRequest(first, first, 302, "https://other.org/b");
  EXPECT_EQ(FindHeader(RedirectRequest(first, away, 302, first.url).headers, "Authorization"),
            nullptr);
  Request ip{"GET", "http://127.0.0.1:8080/a", {{"Authorization", "x"}}, std::nullopt};
  EXPECT_NE(
      FindHeader(RedirectRequest(ip, ip, 302, "http://127.0.0.1:8080/b").headers, "Authorization"),
      nullptr);
  EXPECT_EQ(
      FindHeader(RedirectRequest(ip, ip, 302, "http://127.0.0.1:8081/b").headers, "Authorization"),
      nullptr);
  EXPECT_EQ(FindHeader(RedirectRequest(ip, ip, 302, "http://1.127.0.0.1:8080/b").headers,
                       "Authorization"),
            nullptr);
}

TEST(RedirectRequest, MethodAndBodyByStatus) {
  Request first{"POST", "https://h/a", {{"Content-Type", "application/json"}}, "{}"};
  struct Case {
    int status;
    std::string method;
  } cases[] = {{301, "GET"}, {302, "GET"}, {303, "GET"}, {307, "POST"}, {308, "POST"}};
  for (const auto& c : cases) {
    Request next = RedirectRequest(first, first, c.status, "https://h/b");
    EXPECT_EQ(next.method, c.method) << c.status;
    EXPECT_EQ(next.body.has_value(), c.method == "POST") << c.status;
    EXPECT_EQ(FindHeader(next.headers, "Content-Type") != nullptr, c.method == "POST") << c.status;
  }
}

TEST(ResolveLocation, AgainstTheUrlThatAnswered) {
  struct Case {
    std::string location, want;
  } cases[] = {
      {"/x/y?q=1", "http://h:1/x/y?q=1"},
      {"c", "http://h:1/a/c"},
      {"../c", "http://h:1/c"},
      {"./c/./d/../e", "http://h:1/a/c/e"},
      {"?q=2", "http://h:1/a/b?q=2"},
      {"#frag", "http://h:1/a/b?z=1"},
      {"//other:2/p#f", "http://other:2/p"},
      {"HTTPS://o.org", "https://o.org/"},
      {"https://o.org/a b/\xc3\xa9", "https://o.org/a%20b/%C3%A9"},
  };
  for (const auto& c : cases) {
    auto got = ResolveLocation("http://h:1/a/b?z=1", c.location);
    ASSERT_TRUE(got.ok()) << c.location << ": " << got.error().message();
    EXPECT_EQ(*got, c.want) << c.location;
  }
  for (std::string bad : {"ftp://o.org/x", "file:///etc/passwd", "http:///x", "/x\r\nSet: 1"}) {
    EXPECT_FALSE(ResolveLocation("http://h:1/a", bad).ok()) << bad;
  }
}

}  // namespace
}  // namespace orvex::platform::http
