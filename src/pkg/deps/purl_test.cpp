/*
 * Tests the reading of package URLs from the text to the final entry. Two tables of URLs run
 * through ReadPurl, and Got folds each outcome into one line of text, so a row pins the package,
 * version, source, note or error at once. Two further tests look closer: one calls ParsePurl
 * directly to see the parts ReadPurl drops or folds together, the other checks how an error cuts a
 * long URL.
 */
#include "pkg/deps/purl.h"

#include <gtest/gtest.h>

namespace orvex::pkg::deps {
namespace {

// A package URL and what reading it gives: "package version" (" from SOURCE" after it for one
// from elsewhere), "other TYPE", "note: ...", or "error: ...".
struct PurlCase {
  std::string purl;
  std::string want;
};

// Asks in the order that tells the outcomes apart: isPackage is false both for another type and
// for a note, so otherType has to be looked at first.
std::string Got(std::string_view purl) {
  auto got = ReadPurl(purl);
  if (!got) return "error: " + got.error().message();
  if (!got->otherType.empty()) return "other " + got->otherType;
  if (!got->isPackage) return "note: " + got->note;
  std::string shown = got->entry.package;
  // Version and source appear only when set. A wanted text without " from" therefore also checks
  // that no source was recorded, which is how the rows with registry URLs work.
  if (!got->entry.version.empty()) shown += " " + got->entry.version;
  if (!got->entry.source.empty()) shown += " from " + got->entry.source;
  return shown;
}

// Types outside the five supported ones come back as "other", whatever their namespace, version or
// qualifiers: the docker row with a repository_url reports no source. The genproto row shows a
// subpath dropped and a version left empty. The "repo.spring.io%2Frelease" row has a location
// without a scheme, which is decoded and then kept as the source.
TEST(Purl, ReadsTheSpecificationsExamples) {
  const std::vector<PurlCase> cases = {
      {"pkg:bitbucket/birkenfeld/pygments-main@244fd47e07d1014f0aed9c", "other bitbucket"},
      {"pkg:deb/debian/curl@7.50.3-1?arch=i386&distro=jessie", "other deb"},
      {"pkg:docker/cassandra@sha256:244fd47e07d1004f0aed9c", "other docker"},
      {"pkg:docker/customer/dockerimage@sha256:244fd47e07d1004f0aed9c?repository_url=gcr.io",
       "other docker"},
      {"pkg:gem/jruby-launcher@1.1.2?platform=java", "other gem"},
      {"pkg:github/package-url/purl-spec@244fd47e07d1004f0aed9c", "other github"},
      {"pkg:golang/google.golang.org/genproto#googleapis/api/annotations",
       "go:google.golang.org/genproto"},
      {"pkg:maven/org.apache.xmlgraphics/batik-anim@1.9.1?packaging=sources",
       "maven:org.apache.xmlgraphics:batik-anim 1.9.1"},
      {"pkg:maven/org.apache.xmlgraphics/batik-anim@1.9.1?repository_url=repo.spring.io%2Frelease",
       "maven:org.apache.xmlgraphics:batik-anim 1.9.1 from repo.spring.io/release"},
      {"pkg:npm/%40angular/animation@12.3.1", "npm:@angular/animation 12.3.1"},
      {"pkg:npm/foobar@12.3.1", "npm:foobar 12.3.1"},
      {"pkg:nuget/EnterpriseLibrary.Common@6.0.1304", "nuget:EnterpriseLibrary.Common 6.0.1304"},
      {"pkg:pypi/django@1.11.1", "pypi:django 1.11.1"},
      {"pkg:rpm/fedora/curl@7.50.3-1.fc25?arch=i386&distro=fedora-25", "other rpm"},
  };
  // EXPECT lets the later rows run after a mismatch, and the URL appended to the message tells
  // which row failed.
  for (const PurlCase& c : cases) EXPECT_EQ(Got(c.purl), c.want) << c.purl;
}

TEST(Purl, Traps) {
  // Several rows work in pairs. Of the two npm tarballs, the one with "/-/" in its path counts as
  // a registry mirror, the other becomes a source. Of the two Go vcs_url rows, "github.com/u/m" is
  // a leading part of the module "github.com/u/m/v2", while "github.com/fork/m" is not one of
  // "github.com/u/m". The "%2F" rows would name other packages if decoding came before the split.
  // "pkg:npm" has a type and no name, "pkg:/" not even a type.
  const std::vector<PurlCase> cases = {
      // Scopes, with '@' encoded, written out, or left off.
      {"pkg:npm/@types/node@20.1.0", "npm:@types/node 20.1.0"},
      {"pkg:npm/@types/node", "npm:@types/node"},
      {"pkg:npm/types/node@1", "npm:@types/node 1"},
      {"pkg:npm/JSONStream@1.3.5", "npm:JSONStream 1.3.5"},
      // Upper-case types and scheme, leading slashes, trailing slashes.
      {"pkg:NPM/left-pad@1.3.0", "npm:left-pad 1.3.0"},
      {"PKG:pypi/Django_REST.framework@3.14", "pypi:django-rest-framework 3.14"},
      {"pkg://nuget/Serilog/", "nuget:Serilog"},
      {"pkg:golang/github.com/google/uuid@v1.6.0", "go:github.com/google/uuid v1.6.0"},
      {"pkg:golang/github.com/Azure/azure-sdk-for-go/sdk/azcore@v1.9.0",
       "go:github.com/Azure/azure-sdk-for-go/sdk/azcore v1.9.0"},
      {"pkg:maven/org.slf4j/slf4j-api@2.0.9?type=jar#sub/path", "maven:org.slf4j:slf4j-api 2.0.9"},
      // Percent-encoding of each part; '+' stands for itself.
      {"pkg:npm/%40scope%2Dx/na%6De@1.0.0%2Bbuild", "npm:@scope-x/name 1.0.0+build"},
      {"pkg:pypi/a+b@1+local", "pypi:a+b 1+local"},
      {"pkg:npm/x@1?vcs_url=git%2Bhttps%3A%2F%2Fgithub.com%2Fu%2Fx.git",
       "npm:x 1 from git+https://github.com/u/x.git"},
      // Qualifiers pointing at the registry, or at a Go module's own repository.
      {"pkg:npm/x@1?repository_url=https://registry.npmjs.org", "npm:x 1"},
      {"pkg:npm/x@1?download_url=https://mirror.example/npm/x/-/x-1.tgz", "npm:x 1"},
      {"pkg:npm/x@1?download_url=https://example.com/x.tgz",
       "npm:x 1 from https://example.com/x.tgz"},
      {"pkg:pypi/requests@2.31.0?download_url=https://files.pythonhosted.org/p/r.whl",
       "pypi:requests 2.31.0"},
      {"pkg:pypi/requests@2.31.0?repository_url=https://pypi.corp.example/simple",
       "pypi:requests 2.31.0 from https://pypi.corp.example/simple"},
      {"pkg:nuget/Serilog@3?repository_url=https://api.nuget.org/v3/index.json", "nuget:Serilog 3"},
      {"pkg:golang/github.com/u/m/v2@v2.0.0?vcs_url=git%2Bhttps://github.com/u/m.git",
       "go:github.com/u/m/v2 v2.0.0"},
      {"pkg:golang/github.com/u/m@v1?vcs_url=git@github.com:fork/m.git",
       "go:github.com/u/m v1 from git@github.com:fork/m.git"},
      {"pkg:golang/github.com/u/m@v1?repository_url=https://proxy.golang.org",
       "go:github.com/u/m v1"},
      {"pkg:golang/stdlib@1.21.0",
       "note: left out \"pkg:golang/stdlib@1.21.0\": it names no Go module"},
      // What is not a package: a name part holding '/' or a control character once decoded.
      {"pkg:npm/foo%2Fbar@1",
       "error: invalid package URL \"pkg:npm/foo%2Fbar@1\": its name holds a '/'"},
      {"pkg:golang/github.com%2Fu/m@v1",
       "error: invalid package URL \"pkg:golang/github.com%2Fu/m@v1\": its namespace holds a '/'"},
      {"pkg:pypi/a%0Ab",
       "error: invalid package URL \"pkg:pypi/a%0Ab\": its name holds a control "
       "character"},
      {"pkg:pypi/ab@1%0A",
       "error: invalid package URL \"pkg:pypi/ab@1%0A\": its version holds a "
       "control character"},
      {"pkg:npm/a/b/c",
       "error: invalid package URL \"pkg:npm/a/b/c\": an npm package has one "
       "scope, not 2"},
      {"pkg:maven/slf4j-api@2",
       "error: invalid package URL \"pkg:maven/slf4j-api@2\": a Maven "
       "package has one group as its namespace"},
      {"pkg:pypi/x/requests",
       "error: invalid package URL \"pkg:pypi/x/requests\": a pypi package "
       "has no namespace"},
      // Malformed.
      {"npm/left-pad",
       "error: invalid package URL \"npm/left-pad\": it does not start with "
       "\"pkg:\""},
      {"pkg:npm", "error: invalid package URL \"pkg:npm\": it has no name"},
      {"pkg:npm/@1.0", "error: invalid package URL \"pkg:npm/@1.0\": it has no name"},
      {"pkg:/", "error: invalid package URL \"pkg:/\": it has no type"},
      {"pkg:n%70m/x",
       "error: invalid package URL \"pkg:n%70m/x\": its type \"n%70m\" is not made "
       "of letters, digits, '.', '+' and '-'"},
      {"pkg:npm/x%2",
       "error: invalid package URL \"pkg:npm/x%2\": a '%' in its name is not "
       "followed by two hex digits"},
      {"pkg:npm/x@1?a=%zz",
       "error: invalid package URL \"pkg:npm/x@1?a=%zz\": a '%' in its "
       "qualifiers is not followed by two hex digits"},
  };
  // Errors are compared as whole texts, so a change of wording in ReadPurl, ParsePurl or their
  // helpers has to be made in the table too.
  for (const PurlCase& c : cases) EXPECT_EQ(Got(c.purl), c.want) << c.purl;
}

// One URL with something to normalise in nearly every part: an upper-case type and key, "%61" (97,
// an 'a') in namespace and subpath, an empty qualifier, and dot segments.
TEST(Purl, TakesApartEveryPart) {
  auto got = ParsePurl("pkg:Maven/org.ex%61mple/a@1.0?Classifier=x&empty=&b=%3D#./src/../m%61in/");
  // ASSERT rather than EXPECT, because the lines below read through the result, which holds no
  // Purl after a failure.
  ASSERT_TRUE(got.ok()) << got.error().message();
  EXPECT_EQ(got->type, "maven");
  EXPECT_EQ(got->namespaceParts, std::vector<std::string>{"org.example"});
  EXPECT_EQ(got->name, "a");
  EXPECT_EQ(got->version, "1.0");
  // Compared in order. "empty=" is gone, and "b=%3D" was split at its '=' before "%3D" became a
  // second one.
  const std::vector<std::pair<std::string, std::string>> qualifiers = {{"classifier", "x"},
                                                                       {"b", "="}};
  EXPECT_EQ(got->qualifiers, qualifiers);
  // "." and ".." are left out without removing "src", and the trailing '/' adds no empty segment.
  EXPECT_EQ(got->subpath, "src/main");
}

TEST(Purl, ErrorShowsTheStartOfALongUrl) {
  // 8 + 300 + 1 = 309 bytes. The '%' at the very end has no digits after it, so the fault lies far
  // beyond what the error shows.
  const std::string purl = "pkg:npm/" + std::string(300, 'a') + "%";
  auto got = ReadPurl(purl);
  ASSERT_FALSE(got.ok());
  // Every character is one byte, so the cut falls exactly at 128: the 8 of "pkg:npm/" and 120
  // times 'a'. The closing quote comes before the dots, and the size given is that of the whole
  // URL.
  EXPECT_EQ(got.error().message(), "invalid package URL \"" + purl.substr(0, 128) +
                                       "\"... (309 bytes): a '%' in its name is not followed by "
                                       "two hex digits");
}

}  // namespace
}  // namespace orvex::pkg::deps
