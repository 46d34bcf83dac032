/*
 * Feeds ReadCycloneDxJson short bills of materials and compares the packages or the error it
 * returns. The first test is a table run through ExpectReads, where a case gives its description,
 * the input, the expected packages and, if reading must fail, the error. The second calls the
 * reader directly, because it checks the kind and the notes of the reading.
 */
#include "pkg/deps/readers.h"
#include "pkg/deps/testing.h"

namespace orvex::pkg::deps {
namespace {

// In the first case the root component repeats the product's bom-ref and purl and is left out. The
// walk then goes down before it goes on: node, uuid inside it, requests inside that, and only then
// slf4j. requests has no version in its URL and takes 2.31.0 from the component.
TEST(CycloneDxJson, ReadsEveryComponent) {
  ExpectReads(
      ReadCycloneDxJson,
      {
          {"nested components in file order, the product left out where it is repeated, a "
           "version from the component where the URL has none",
           R"({"bomFormat": "CycloneDX", "specVersion": "1.6",
  "metadata": {"component": {"bom-ref": "root", "name": "app", "purl": "pkg:npm/app@1.0.0"}},
  "components": [
    {"bom-ref": "root", "name": "app", "purl": "pkg:npm/app@1.0.0"},
    {"name": "node", "purl": "pkg:npm/%40types/node@20.1.0", "components": [
      {"name": "uuid", "purl": "pkg:golang/github.com/google/uuid@v1.6.0", "components": [
        {"name": "requests", "version": "2.31.0", "purl": "pkg:pypi/Requests"}]}]},
    {"name": "slf4j", "purl": "pkg:maven/org.slf4j/slf4j-api@2.0.9"},
    {"name": "forked", "purl": "pkg:npm/forked@1.0.0?download_url=https://example.com/f.tgz"}
  ]})",
           {"npm:@types/node 20.1.0", "go:github.com/google/uuid v1.6.0", "pypi:requests 2.31.0",
            "maven:org.slf4j:slf4j-api 2.0.9", "npm:forked 1.0.0 from https://example.com/f.tgz"}},
          {"a bill without components", R"({"bomFormat": "CycloneDX", "specVersion": "1.2"})", {}},
          {"a version before 1.2",
           R"({"bomFormat": "CycloneDX", "specVersion": "1.1"})",
           {},
           "unknown CycloneDX version \"1.1\" (known: 1.2 to 1.6)"},
          {"a version as a number",
           R"({"bomFormat": "CycloneDX", "specVersion": 1.4})",
           {},
           "unknown CycloneDX version 1.4 (known: 1.2 to 1.6)"},
          {"another format",
           R"({"bomFormat": "SWID", "specVersion": "1.4"})",
           {},
           "not a CycloneDX bill of materials: its \"bomFormat\" is not \"CycloneDX\""},
          {"a purl that names no package, by the path to it",
           R"({"bomFormat": "CycloneDX", "specVersion": "1.4", "components": [{"name": "a"},
  {"name": "b", "components": [{"purl": "pkg:npm/a%0Ab@1"}]}]})",
           {},
           "components[1].components[0]: invalid package URL \"pkg:npm/a%0Ab@1\": its name holds "
           "a control character"},
          {"a component that is not an object",
           R"({"bomFormat": "CycloneDX", "specVersion": "1.4", "components": [3]})",
           {},
           "components[0]: a component is not a JSON object"},
          {"not JSON",
           "{\"bomFormat\": \"CycloneDX\",\n  \"components\": [}",
           {},
           "line 2, column 18: invalid JSON: value expected"},
      });
}

// None of the five components yields a package, yet the reading succeeds and says why.
TEST(CycloneDxJson, NotesWhatIsLeftOut) {
  auto got = ReadCycloneDxJson(R"({"bomFormat": "CycloneDX", "specVersion": "1.5", "components": [
    {"name": "curl", "purl": "pkg:deb/debian/curl@7.50.3-1"},
    {"name": "no purl"},
    {"name": "base", "purl": "pkg:docker/alpine@3.19"},
    {"name": "zlib", "purl": "pkg:deb/debian/zlib1g@1.2"},
    {"name": "go", "purl": "pkg:golang/stdlib@1.21.0"}]})");
  // Stops the test here on an error, as the lines below read the value.
  ASSERT_TRUE(got.ok()) << got.error().message();
  EXPECT_EQ(got->kind, "CycloneDX 1.5 JSON");
  EXPECT_TRUE(got->entries.empty());
  // Components are noted one by one where the reason is their own, while unsupported types are
  // summed up at the end: curl and zlib make deb 2, base makes docker 1.
  const std::vector<std::string> notes = {
      "left out \"no purl\": it has no package URL",
      "left out \"pkg:golang/stdlib@1.21.0\": it names no Go module",
      "left out 3 packages of types no system here takes (deb 2, docker 1)"};
  EXPECT_EQ(got->notes, notes);
}

}  // namespace
}  // namespace orvex::pkg::deps
