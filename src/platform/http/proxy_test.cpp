#include "platform/http/proxy.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/http/url_parts.h"

namespace orvex::platform::http {
namespace {

TEST(ProxyFor, ChoosesByVariablesAndExceptions) {
  std::map<std::string, std::string> vars = {
      {"HTTP_PROXY", "upper:1"},
      {"http_proxy", "http://lower:2"},
      {"https_proxy", "http://secure:3"},
      {"no_proxy", "skip.example, .sub.org,10.0.0.0/8,h:8080"}};
  auto env = ProxyEnvironment::FromEnvironment([&](const char* n) -> const char* {
    auto it = vars.find(n);
    return it == vars.end() ? nullptr : it->second.c_str();
  });
  struct Case {
    std::string url, want;
  } cases[] = {
      {"http://api.example/x", "http://upper:1"},  // upper case wins
      {"https://api.example/x", "http://secure:3"},
      {"http://skip.example/x", ""},
      {"http://a.skip.example/x", ""},
      {"http://sub.org/x", "http://upper:1"},  // ".sub.org" matches subdomains only
      {"http://a.sub.org/x", ""},
      {"http://10.1.2.3/x", ""},
      {"http://h:8080/x", ""},
      {"http://h:9090/x", "http://upper:1"},
      {"http://127.0.0.1:5/x", ""},
      {"http://localhost/x", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ProxyFor(env, c.url), c.want) << c.url;
}

TEST(ProxyFor, PrefixLengthsOutsideTheFamilyMatchNothing) {
  struct Case {
    std::string noProxy, url;
    bool direct;
  } cases[] = {
      {"1.2.3.4/32", "http://1.2.3.4/x", true},
      {"1.2.3.4/0", "http://9.9.9.9/x", true},
      {"1.2.3.4/33", "http://1.2.3.4/x", false},
      {"1.2.3.4/2147483647", "http://1.2.3.4/x", false},
      {"1.2.3.4/4294967328", "http://1.2.3.4/x", false},  // 2^32 + 32
      {"1.2.3.4/-1", "http://1.2.3.4/x", false},
      {"1.2.3.4/", "http://1.2.3.4/x", false},
      {"1.2.3.4/8x", "http://1.2.3.4/x", false},
      {"1.2.3.4/+8", "http://1.2.3.4/x", false},
      {"fd00::/8", "http://[fd12::1]/x", true},
      {"fd00::/128", "http://[fd00::]/x", true},
      {"fd00::/129", "http://[fd00::]/x", false},
  };
  for (const auto& c : cases) {
    ProxyEnvironment env{"http://proxy:1", "", c.noProxy};
    EXPECT_EQ(ProxyFor(env, c.url), c.direct ? "" : "http://proxy:1") << c.noProxy;
  }
}

TEST(ProxyCredentialsOf, SplitAtTheLastAtSignAndDecoded) {
  struct Case {
    std::string proxy;
    bool named;
    std::string user, password;
  } cases[] = {
      {"http://proxy:8080", false, "", ""},
      {"http://u:p@proxy:8080", true, "u", "p"},
      {"http://u@proxy", true, "u", ""},
      {"http://u:@proxy", true, "u", ""},
      // An unencoded "@" or ":" in the password: the host follows the last "@".
      {"http://u:p@ss:w@proxy:3128/", true, "u", "p@ss:w"},
      {"http://do%6Dain%5Cu%20x:p%25%40%3a%zz@proxy", true, "domain\\u x", "p%@:%zz"},
      {"http://u:p%4@proxy", true, "u", "p%4"},
      {"u:p@proxy:1", true, "u", "p"},         // no scheme
      {"http://proxy/path@x", false, "", ""},  // an "@" after the authority
      {"http://Zo%C3%AB:%E6%97%A5@proxy", true, "Zo\xC3\xAB", "\xE6\x97\xA5"},
  };
  for (const auto& c : cases) {
    auto got = ProxyCredentialsOf(c.proxy);
    ASSERT_EQ(got.has_value(), c.named) << c.proxy;
    if (!got) continue;
    EXPECT_EQ(got->user, c.user) << c.proxy;
    EXPECT_EQ(got->password, c.password) << c.proxy;
  }
}

}  // namespace
}  // namespace orvex::platform::http
