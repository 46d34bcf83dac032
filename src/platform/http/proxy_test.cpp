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

}  // namespace
}  // namespace orvex::platform::http
