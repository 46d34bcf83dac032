#include "pkg/api/redact.h"

#include <gtest/gtest.h>

namespace orvex::pkg::api {
namespace {

TEST(Redact, MasksTheTokenAndTheUrlPassword) {
  struct Case {
    const char* text;
    const char* token;
    const char* url;
    const char* want;
  };
  const Case cases[] = {
      {"Get \"https://h/x?t=secret-token\": refused", "secret-token", "https://h/api",
       "Get \"https://h/x?t=********************\": refused"},
      {"secret-token and secret-token", "secret-token", "",
       "******************** and ********************"},
      // Short tokens would garble ordinary words.
      {"a cat", "a", "", "a cat"},
      {"Get \"http://me:hunter22@h/api/x\": EOF", "", "http://me:hunter22@h/api",
       "Get \"http://me:xxxxx@h/api/x\": EOF"},
      // The password alone, outside a URL, is left as it stands.
      {"hunter22", "", "http://me:hunter22@h/api", "hunter22"},
      {"no secrets here", "secret-token", "http://h/api", "no secrets here"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    Redact(text, c.token, c.url);
    EXPECT_EQ(text, c.want) << c.text;
  }
}

TEST(UrlPassword, ReadsOnlyTheAuthority) {
  EXPECT_EQ(UrlPassword("https://u:p@h/a"), "p");
  EXPECT_EQ(UrlPassword("https://u@h/a"), "");
  EXPECT_EQ(UrlPassword("https://h/a?x=u:p@q"), "");
  EXPECT_EQ(UrlPassword("not a url"), "");
}

}  // namespace
}  // namespace orvex::pkg::api
