/*
 * Feeds tag-value documents to ReadSpdxTagValue through ExpectReads and compares the packages or
 * the error message. One long document covers sections, multi-line texts and spacing; the short
 * ones each hold one fault, and where it has a line, the message must name it.
 */
#include "pkg/deps/readers.h"
#include "pkg/deps/testing.h"

namespace orvex::pkg::deps {
namespace {

TEST(SpdxTagValue, ReadsThePackagesUrls) {
  ExpectReads(
      ReadSpdxTagValue,
      {
          {"the described package left out, texts of several lines passed over, both spellings "
           "of the category",
           "SPDXVersion: SPDX-2.3\n"
           "DataLicense: CC0-1.0\n"
           "SPDXID: SPDXRef-DOCUMENT\n"
           "DocumentComment: <text>one line</text>\n"
           "\n"
           "PackageName: app\n"
           "SPDXID: SPDXRef-app\n"
           "ExternalRef: PACKAGE-MANAGER purl pkg:npm/app@1.0.0\n"
           "\n"
           "# the packages it holds\n"
           "PackageName: Requests\r\n"
           "SPDXID: SPDXRef-requests\r\n"
           "PackageVersion: 2.31.0\r\n"
           "PackageComment: <text>a comment over lines\n"
           "ExternalRef: PACKAGE-MANAGER purl pkg:npm/not-read@1\n"
           "</text>\n"
           "ExternalRef: SECURITY cpe23Type cpe:2.3:a:python:requests:2.31.0:*:*:*:*:*:*:*\n"
           "ExternalRef:\tPACKAGE_MANAGER  purl   pkg:pypi/Requests\n"
           "\n"
           "FileName: ./setup.py\n"
           "SPDXID: SPDXRef-file\n"
           "\n"
           "PackageName: uuid\n"
           "SPDXID: SPDXRef-uuid\n"
           "ExternalRef: PACKAGE-MANAGER purl pkg:golang/github.com/google/uuid@v1.6.0\n"
           "Relationship: SPDXRef-DOCUMENT DESCRIBES SPDXRef-app\n",
           {"pypi:requests 2.31.0", "go:github.com/google/uuid v1.6.0"}},
          {"SPDX 2.1",
           "SPDXVersion: SPDX-2.1\n",
           {},
           "line 1: unknown SPDX version \"SPDX-2.1\" (known: SPDX-2.2, SPDX-2.3)"},
          {"no version", "PackageName: x\n", {}, "not an SPDX document: it has no SPDXVersion"},
          {"a line of no tag",
           "SPDXVersion: SPDX-2.3\nPackageName x\n",
           {},
           "line 2: expected \"Tag: value\""},
          {"a text left open",
           "SPDXVersion: SPDX-2.3\nPackageComment: <text>x\n\ny\n",
           {},
           "line 2: <text> without </text>"},
          {"an external reference of two words",
           "SPDXVersion: SPDX-2.3\nPackageName: x\nExternalRef: purl pkg:npm/x@1\n",
           {},
           "line 3: expected \"ExternalRef: CATEGORY TYPE LOCATOR\""},
          {"a purl that names no package, by its line",
           "SPDXVersion: SPDX-2.3\nPackageName: x\nExternalRef: PACKAGE-MANAGER purl "
           "pkg:npm/a%2Fb@1\n",
           {},
           "line 3: invalid package URL \"pkg:npm/a%2Fb@1\": its name holds a '/'"},
      });
}

}  // namespace
}  // namespace orvex::pkg::deps
