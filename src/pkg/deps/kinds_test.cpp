/*
 * Checks which table row a file name, a folder or a text leads to. The cases are tables of inputs,
 * each run under a trace that names the failing one. Rows are compared by pointer or by their
 * reader, so the tests hold whether or not the optional XML library is built in.
 */
#include "pkg/deps/kinds.h"

#include "pkg/deps/readers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvex::pkg::deps {
namespace {

// Every name goes through both lookups, as the one for the command line accepts more:
// "dev-requirements.in" fits no pattern but holds "requirements". The folder must match exactly,
// and base.in shows that a requirements folder lends its meaning to .txt files only.
TEST(Kinds, KnowsRequirementsFilesByNameAndFolder) {
  struct Case {
    std::string name;
    std::string folder;
    bool walked;  // found in a folder
    bool named;   // named on the command line
  };
  for (const Case& c : std::vector<Case>{
           {"requirements.txt", "app", true, true},
           {"requirements-dev.txt", "app", true, true},
           {"requirements_dev.txt", "app", true, true},
           {"dev-requirements.txt", "app", true, true},
           {"dev_requirements.txt", "app", true, true},
           {"requirements.in", "app", true, true},
           {"requirements-dev.in", "app", true, true},
           {"base.txt", "requirements", true, true},
           {"base.in", "requirements", false, false},
           {"base.txt", "reqs", false, false},
           {"base.txt", "my-requirements", false, false},
           {"dev-requirements.in", "app", false, true},
           {"requirements.pip", "app", false, true},
           {"test-requirements-py3.txt", "app", false, true},
           {"notes.txt", "app", false, false},
       }) {
    SCOPED_TRACE(c.folder + "/" + c.name);
    const FileKind* walked = KindOf(c.name, c.folder);
    const FileKind* named = KindOfNamed(c.name, c.folder);
    EXPECT_EQ(walked != nullptr, c.walked);
    EXPECT_EQ(named != nullptr, c.named);
    // The null test keeps the cases that expect no kind from being dereferenced.
    if (named != nullptr) {
      EXPECT_EQ(named->system, "pypi");
    }
  }
  // A name of another kind keeps it, whatever the folder.
  ASSERT_NE(KindOfNamed("package-lock.json", "requirements"), nullptr);
  EXPECT_EQ(KindOfNamed("package-lock.json", "requirements")->system, "npm");
}

TEST(Kinds, KnowsBillsOfMaterialsByNameAndByContent) {
  struct Case {
    std::string name;
    Reader read;
  };
  // The two XML cases take the expected reader from the table instead of naming the function,
  // because it is nullptr in a build without XML.
  for (const Case& c : std::vector<Case>{
           {"bom.json", ReadCycloneDxJson},
           {"vendor.cdx.json", ReadCycloneDxJson},
           {"bom.xml", KindOf("bom.xml", "")->read},
           {"vendor.cdx.xml", KindOf("bom.xml", "")->read},
           {"vendor.spdx.json", ReadSpdxJson},
           {"vendor.spdx", ReadSpdxTagValue},
       }) {
    SCOPED_TRACE(c.name);
    const FileKind* kind = KindOf(c.name, "app");
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->read, c.read);
    EXPECT_EQ(kind->system, "any");
  }
  // A plain .json name tells nothing; such a file is recognised by its content only.
  EXPECT_EQ(KindOf("vendor.json", "app"), nullptr);

  struct Content {
    std::string text;
    const FileKind* kind;
  };
  // The negative cases sit close to the positive ones: a format other than CycloneDX, the key used
  // as a value, an array around the object, another XML namespace, and tag-value text whose first
  // field is not the version. The second case puts white space on both sides of the colon.
  for (const Content& c : std::vector<Content>{
           {"{\"bomFormat\": \"CycloneDX\", \"specVersion\": \"1.5\"}", KindOf("bom.json", "")},
           {"\n {\"specVersion\": \"1.5\",\n \"bomFormat\"\t:\n\"CycloneDX\"}",
            KindOf("bom.json", "")},
           {"{\"bomFormat\": \"SWID\"}", nullptr},
           {"{\"name\": \"bomFormat\"}", nullptr},
           {"{\"SPDXID\": \"SPDXRef-DOCUMENT\", \"spdxVersion\" : \"SPDX-2.3\"}",
            KindOf("a.spdx.json", "")},
           {"[{\"spdxVersion\": \"SPDX-2.3\"}]", nullptr},
           {"<?xml version=\"1.0\"?>\n<bom xmlns=\"http://cyclonedx.org/schema/bom/1.4\"/>",
            KindOf("bom.xml", "")},
           {"<project xmlns=\"http://maven.apache.org/POM/4.0.0\"/>", nullptr},
           {"# made by hand\n\nSPDXVersion: SPDX-2.2\n", KindOf("a.spdx", "")},
           {"DataLicense: CC0-1.0\nSPDXVersion: SPDX-2.2\n", nullptr},
           {"", nullptr},
       }) {
    SCOPED_TRACE(c.text);
    // The pointers are equal only if the content leads to the very row that the name would.
    EXPECT_EQ(KindOfContent(c.text), c.kind);
  }
}

}  // namespace
}  // namespace orvex::pkg::deps
