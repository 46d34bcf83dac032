/*
 * Feeds small XML texts to ReadCycloneDxXml and compares the packages it lists, as "system:name
 * version", or the error it gives. The first test is a table covering nesting, prefixes, refused
 * namespaces and versions, and the places named in errors. The second builds its texts in a loop
 * to reach the bound on nesting from both sides.
 */
#include "pkg/deps/readers.h"
#include "pkg/deps/testing.h"

namespace orvex::pkg::deps {
namespace {

TEST(CycloneDxXml, ReadsEveryComponent) {
  ExpectReads(
      ReadCycloneDxXml,
      {
          {"nested components in file order, the product left out where it is repeated",
           R"(<?xml version="1.0"?>
<bom xmlns="http://cyclonedx.org/schema/bom/1.3" version="1">
  <metadata><component type="application"><name>app</name>
    <purl>pkg:maven/com.example/app@1.0</purl></component></metadata>
  <components>
    <component type="library"><name>slf4j-api</name>
      <purl> pkg:maven/org.slf4j/slf4j-api@2.0.9 </purl>
      <components>
        <component type="library"><name>Serilog</name><version>3.0.1</version>
          <purl>pkg:nuget/Serilog</purl></component>
      </components>
    </component>
    <component type="application"><name>app</name><purl>pkg:maven/com.example/app@1.0</purl></component>
    <component type="library"><name>left-pad</name><purl>pkg:npm/left-pad@1.3.0</purl></component>
  </components>
</bom>)",
           {"maven:org.slf4j:slf4j-api 2.0.9", "nuget:Serilog 3.0.1", "npm:left-pad 1.3.0"}},
          {"a prefix of its own for the namespace",
           R"(<c:bom xmlns:c="http://cyclonedx.org/schema/bom/1.6"><c:components>
  <c:component><c:name>x</c:name><c:purl>pkg:pypi/x@1</c:purl></c:component>
</c:components></c:bom>)",
           {"pypi:x 1"}},
          {"a version before 1.2",
           R"(<bom xmlns="http://cyclonedx.org/schema/bom/1.1"><components/></bom>)",
           {},
           "unknown CycloneDX version \"1.1\" (known: 1.2 to 1.6)"},
          {"another namespace",
           R"(<bom xmlns="http://example.com/bom"/>)",
           {},
           "not a CycloneDX bill of materials: its root is not <bom> of the namespace "
           "http://cyclonedx.org/schema/bom/..."},
          {"a purl that names no package, by its component's place",
           "<bom xmlns=\"http://cyclonedx.org/schema/bom/1.4\"><components>\n"
           "  <component><purl>pkg:npm/a/b/c</purl></component></components></bom>",
           {},
           "line 2, column 4: invalid package URL \"pkg:npm/a/b/c\": an npm package has one "
           "scope, not 2"},
          {"not XML",
           "<bom xmlns=\"http://cyclonedx.org/schema/bom/1.4\">\n<components>\n</bom>",
           {},
           "line 3, column 3: invalid XML: Start-end tags mismatch"},
      });
}

TEST(CycloneDxXml, ReadsNestedComponentsUpToTheDepthBoundAndRefusesDeeper) {
  // Only the innermost component gets a purl. The ones around it have none, and must add neither
  // an entry nor an error.
  auto nested = [](int depth) {
    std::string text = "<bom xmlns=\"http://cyclonedx.org/schema/bom/1.5\">";
    for (int i = 0; i < depth; ++i) text += "<components><component>";
    text += "<purl>pkg:npm/deep@1</purl>";
    for (int i = 0; i < depth; ++i) text += "</component></components>";
    return text + "</bom>";
  };
  // 127 levels of components are 255 elements under the root, within the bound of XML files.
  auto got = ReadCycloneDxXml(nested(127));
  // Stops the test here on failure, as the lines below dereference the result.
  ASSERT_TRUE(got.ok()) << got.error().message();
  EXPECT_EQ(Shown(*got), std::vector<std::string>{"npm:deep 1"});
  EXPECT_EQ(got->kind, "CycloneDX 1.5 XML");
  // Far deeper, the file fails with its place instead of being walked.
  auto deep = ReadCycloneDxXml(nested(100000));
  ASSERT_FALSE(deep.ok());
  // Looks for the reason inside the message, because a place stands in front of it.
  EXPECT_NE(deep.error().message().find("elements nested deeper than 256 levels"),
            std::string::npos)
      << deep.error().message();
}

}  // namespace
}  // namespace orvex::pkg::deps
