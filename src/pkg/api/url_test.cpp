/*
 * Runs FormUrl over tables of base, path and parameters, one for the URLs it must form and one for
 * the messages it must fail with.
 */
#include "pkg/api/url.h"

#include <gtest/gtest.h>

namespace orvex::pkg::api {
namespace {

// The cases pair up rules that are easy to mix up. A space becomes "%20" in a path or a written
// query but '+' in a parameter, and parameters are sorted among themselves while "q=1" from the
// path stays in front.
TEST(FormUrl, JoinsBaseAndPath) {
  struct Case {
    std::string base, path;
    Query query;
    std::string want;
  } cases[] = {
      {"https://h/api", "/x", {}, "https://h/api/x"},
      {"https://h/api", "x", {}, "https://h/api/x"},
      {"https://h/api", "/package/NPM/@scope/a b", {}, "https://h/api/package/NPM/@scope/a%20b"},
      {"https://h/api", "/p/a!b'c", {}, "https://h/api/p/a!b'c"},
      {"https://h/api", "/p/%7e", {}, "https://h/api/p/%7e"},
      {"https://h/api", "/p/é{", {}, "https://h/api/p/%C3%A9%7B"},
      {"https://h/api",
       "/search?q=1",
       {{"z", "a b"}, {"a", "&/é"}},
       "https://h/api/search?q=1&a=%26%2F%C3%A9&z=a+b"},
      {"https://h/api",
       "/search",
       {{"b", "2"}, {"a", "1"}, {"b", "1"}},
       "https://h/api/search?a=1&b=2&b=1"},
      {"https://h/api", "/x?", {{"a", "~-_."}}, "https://h/api/x?a=~-_."},
      {"https://h/api", "/x#frag", {}, "https://h/api/x"},
      {"https://h/api", "/x?a b#f", {}, "https://h/api/x?a%20b"},
      {"https://h/api", "", {}, "https://h/api"},
      {"https://h/api", "http://other/y?z", {}, "http://other/y?z"},
  };
  for (const auto& c : cases) {
    auto got = FormUrl(c.base, c.path, c.query);
    // Stops at the first failure, because the value is read on the next line.
    ASSERT_TRUE(got.ok()) << c.path << ": " << got.error().message();
    EXPECT_EQ(*got, c.want) << c.path;
  }
}

// Messages are compared in full, quoting included, so the line break in "/a\nb" must appear
// escaped. The last case has a faulty base: its error comes from the second parse and quotes the
// joined URL instead of the path.
TEST(FormUrl, RefusesMalformedReferences) {
  struct Case {
    std::string base, path, want;
  } cases[] = {
      {"https://h", "%", "parse \"%\": invalid URL escape \"%\""},
      {"https://h", "/a%zz", "parse \"/a%zz\": invalid URL escape \"%zz\""},
      {"https://h", "/a#%", "parse \"/a#%\": invalid URL escape \"%\""},
      {"https://h", "/a\nb", "parse \"/a\\nb\": invalid control character in URL"},
      {"https://h", ":x", "parse \":x\": missing protocol scheme"},
      {"https://h", "1a:b", "parse \"1a:b\": first path segment in URL cannot contain colon"},
      {"https://h:port", "/x", "parse \"https://h:port/x\": invalid port \":port\" after host"},
  };
  for (const auto& c : cases) {
    auto got = FormUrl(c.base, c.path, {});
    ASSERT_FALSE(got.ok()) << c.path;
    EXPECT_EQ(got.error().message(), c.want);
  }
}

}  // namespace
}  // namespace orvex::pkg::api
