/*
 * Checks the cookie jar through its public calls: answers go in with Store, and the exact header
 * text from HeaderFor is compared, which tests both the choice of cookies and their order. Time is
 * passed in as a fixed `now` with offsets, so expiry is tested without waiting. The limits are
 * checked with generated headers and the jar's size, and the date parser is called directly. Each
 * test builds its own jar, and within a test later checks build on what earlier Store calls left.
 */
#include "platform/http/cookies.h"

#include <gtest/gtest.h>

namespace orvex::platform::http {
namespace {

using Clock = CookieJar::Clock;

TEST(CookieJar, SendsCookiesWhereTheyBelong) {
  Clock::time_point now = Clock::now();
  CookieJar jar;
  // The path /app/login gives "host" the default path /app. "tld" and "foreign" are refused for
  // their Domain, "novalue" has no '=', and the Content-Type header is not looked at, so none of
  // them may appear below.
  jar.Store("https://api.example.com/app/login",
            {{"Set-Cookie", "host=1"},
             {"Set-Cookie", "root=2; Path=/"},
             {"Set-Cookie", "wide=3; Domain=.example.com; Path=/"},
             {"Set-Cookie", "safe=4; Secure; Path=/"},
             {"Set-Cookie", "deep=5; Path=/app/x"},
             {"Set-Cookie", "tld=6; Domain=com"},
             {"Set-Cookie", "foreign=7; Domain=other.org"},
             {"Set-Cookie", "novalue"},
             {"Content-Type", "x=1"}},
            now);
  // Longer paths lead: "deep" with /app/x comes before "host" with /app, and the three cookies at
  // "/" follow in the order they were set.
  struct Case {
    std::string url, want;
  } cases[] = {
      {"https://api.example.com/app/list", "host=1; root=2; wide=3; safe=4"},
      {"https://api.example.com/app/x/y", "deep=5; host=1; root=2; wide=3; safe=4"},
      {"https://api.example.com/application", "root=2; wide=3; safe=4"},  // /app is no prefix
      {"http://api.example.com/app/list", "host=1; root=2; wide=3"},      // Secure: https only
      {"https://eu.example.com/", "wide=3"},
      {"https://sub.api.example.com/app/1", "wide=3"},  // host-only cookies stay with the host
      {"https://other.org/", ""},
      {"https://x.com/", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(jar.HeaderFor(c.url, now), c.want) << c.url;
}

TEST(CookieJar, ReplacesAndExpires) {
  Clock::time_point now = Clock::now();
  CookieJar jar;
  // A host without a dot can hold cookies; the dot is asked for only when a Domain attribute names
  // something wider than the host.
  const std::string url = "http://h:1/";
  jar.Store(url,
            {{"Set-Cookie", "a=1; Path=/"},
             {"Set-Cookie", "b=2; Path=/"},
             {"Set-Cookie", "s=1; Path=/; Secure"}},  // plain http may not set a Secure cookie
            now);
  // Asked over https, so that "s" is missing because it was never stored, not because plain http
  // holds it back.
  EXPECT_EQ(jar.HeaderFor("https://h:1/", now), "a=1; b=2");
  jar.Store(url, {{"Set-Cookie", "a=3; Path=/"}}, now);
  EXPECT_EQ(jar.HeaderFor(url, now), "a=3; b=2");  // a keeps its place
  // The new value "x" never shows: an expired cookie only removes the old one.
  jar.Store(url, {{"Set-Cookie", "a=x; Path=/; Max-Age=0"}}, now);
  EXPECT_EQ(jar.HeaderFor(url, now), "b=2");
  jar.Store(url, {{"Set-Cookie", "b=x; Path=/; Expires=Thu, 01 Jan 1970 00:00:00 GMT"}}, now);
  EXPECT_EQ(jar.HeaderFor(url, now), "");
  jar.Store(url, {{"Set-Cookie", "c=1; Path=/; Max-Age=60"}}, now);
  EXPECT_EQ(jar.HeaderFor(url, now + std::chrono::seconds(59)), "c=1");
  // This look into the future removes nothing, so "c" is back in the last check, which asks at
  // `now` again.
  EXPECT_EQ(jar.HeaderFor(url, now + std::chrono::seconds(61)), "");
  // Max-Age wins over Expires, whichever comes first.
  jar.Store(url, {{"Set-Cookie", "d=1; Expires=Thu, 01 Jan 1970 00:00:00 GMT; Max-Age=60"}}, now);
  EXPECT_EQ(jar.HeaderFor(url, now), "c=1; d=1");
}

// Headers for the names c<from> up to but not including c<to>, each with the value "v"; the
// default Path=/ gives them equal paths, so that they are sent in the order they were created.
Headers SetCookies(int from, int to, std::string_view attributes = "; Path=/") {
  Headers headers;
  for (int n = from; n < to; ++n) {
    std::string value = "c";
    value.append(std::to_string(n)).append("=v").append(attributes);
    headers.push_back({"Set-Cookie", value});
  }
  return headers;
}

TEST(CookieJar, KeepsBoundedNumbersDroppingTheLeastRecentlySet) {
  Clock::time_point now = Clock::now();
  CookieJar jar;
  // One answer with far more names than a host may keep: the last 50 stay.
  jar.Store("http://h.example/", SetCookies(0, 10000), now);
  // The 10000 names arrive in one Store call, so the limit has to hold for each cookie kept, not
  // just once per answer.
  EXPECT_EQ(jar.size(), CookieJar::kMaxPerDomain);
  std::string header = jar.HeaderFor("http://h.example/", now);
  EXPECT_TRUE(header.starts_with("c9950=v; c9951=v")) << header;
  EXPECT_TRUE(header.ends_with("; c9999=v")) << header;
  // Setting an old name again makes it the most recent: the next newcomer drops c9951.
  jar.Store("http://h.example/", {{"Set-Cookie", "c9950=w; Path=/"}}, now);
  // The order of setting is now c9951 to c9999, then c9950. c20000 would be the 51st, so c9951
  // goes, while c9950 still leads the header because replacing it kept its creation order.
  jar.Store("http://h.example/", SetCookies(20000, 20001), now);
  header = jar.HeaderFor("http://h.example/", now);
  EXPECT_TRUE(header.starts_with("c9950=w; c9952=v")) << header;
  EXPECT_TRUE(header.ends_with("; c9999=v; c20000=v")) << header;

  // Across many hosts the whole jar holds at most 3000; the oldest hosts lose theirs first.
  CookieJar many;
  // 40 per host stays below the limit of 50, so only the limit on the whole jar acts. Of the 4000
  // cookies set, the first 1000 are dropped, which are those of h0 to h24.
  for (int host = 0; host < 100; ++host) {
    many.Store("http://h" + std::to_string(host) + ".example/", SetCookies(0, 40), now);
  }
  EXPECT_EQ(many.size(), CookieJar::kMaxCookies);
  EXPECT_EQ(many.HeaderFor("http://h24.example/", now), "");
  std::string forty;
  for (int n = 0; n < 40; ++n) forty += (n == 0 ? "c" : "; c") + std::to_string(n) + "=v";
  // h25 is the oldest host to survive, and with all its cookies: the cut falls exactly between two
  // hosts.
  EXPECT_EQ(many.HeaderFor("http://h25.example/", now), forty);
  EXPECT_EQ(many.HeaderFor("http://h99.example/", now), forty);
}

TEST(CookieJar, RefusesCookiesLargerThan4096Bytes) {
  Clock::time_point now = Clock::now();
  CookieJar jar;
  // Name and value count, the '=' does not: 1 + 4095 is just 4096 and is kept, 1 + 4096 is one too
  // many.
  const std::string fits = "n=" + std::string(4095, 'x');
  const std::string over = "o=" + std::string(4096, 'x');
  jar.Store("http://h/", {{"Set-Cookie", fits}, {"Set-Cookie", over}}, now);
  EXPECT_EQ(jar.HeaderFor("http://h/", now), fits);
}

TEST(CookieJar, ReadsExpiryDatesLikeBrowsers) {
  // The first three texts write the same moment in different forms and must give the same number.
  // The others fail on a day the month lacks, on an hour above 23 and on having no date at all.
  struct Case {
    std::string text;
    bool ok;
    long long unix;
  } cases[] = {
      {"Wed, 21 Oct 2015 07:28:00 GMT", true, 1445412480},
      {"Wednesday, 21-Oct-15 07:28:00 GMT", true, 1445412480},
      {"Wed Oct 21 07:28:00 2015", true, 1445412480},
      {"Wed, 31 Feb 2015 07:28:00 GMT", false, 0},
      {"Wed, 21 Oct 2015 25:28:00 GMT", false, 0},
      {"tomorrow", false, 0},
  };
  for (const auto& c : cases) {
    Clock::time_point t;
    // ASSERT rather than EXPECT, since `t` holds a parsed time only if the call succeeded.
    ASSERT_EQ(ParseCookieDate(c.text, t), c.ok) << c.text;
    if (c.ok) {
      // Compared in whole seconds, because the clock's own unit differs between platforms.
      EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count(),
                c.unix)
          << c.text;
    }
  }
}

}  // namespace
}  // namespace orvex::platform::http
