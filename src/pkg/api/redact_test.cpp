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
    // A text that would not change is shown as it is, uncopied: the two must agree.
    EXPECT_EQ(SecretMask(c.token, c.url).Finds(c.text), text != c.text) << c.text;
  }
}

TEST(Scrub, MasksEveryCopyLeftToRight) {
  struct Case {
    const char* text;
    const char* secret;
    const char* mask;
    const char* want;
  };
  const Case cases[] = {
      // At both ends and back to back.
      {"abcabc-abc", "abc", "#####", "##########-#####"},
      // Overlapping copies: the leftmost is masked and the search goes on after it.
      {"aaaaa", "aa", "*", "**a"},
      {"xababax", "aba", "*", "x*bax"},
      // A mask that holds the secret is not searched again.
      {"ab", "ab", "abab", "abab"},
      // A mask shorter than the secret.
      {"0123456789", "345", "", "0126789"},
      {"no copy here", "secret", "*", "no copy here"},
      {"", "secret", "*", ""},
      {"text", "", "*", "text"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    Scrub(text, c.secret, c.mask);
    EXPECT_EQ(text, c.want) << c.text << " / " << c.secret;
  }
}

TEST(Scrub, MasksALargeTextOfManyCopies) {
  const std::string secret = "tok-123456";
  std::string text, want;
  for (int i = 0; i < 100000; ++i) {
    text += secret + (i % 3 == 0 ? "" : " ");
    want += std::string(kMask) + (i % 3 == 0 ? "" : " ");
  }
  Scrub(text, secret);
  EXPECT_EQ(text, want);
}

TEST(UrlPassword, ReadsOnlyTheAuthority) {
  EXPECT_EQ(UrlPassword("https://u:p@h/a"), "p");
  EXPECT_EQ(UrlPassword("https://u@h/a"), "");
  EXPECT_EQ(UrlPassword("https://h/a?x=u:p@q"), "");
  EXPECT_EQ(UrlPassword("not a url"), "");
}

}  // namespace
}  // namespace orvex::pkg::api
