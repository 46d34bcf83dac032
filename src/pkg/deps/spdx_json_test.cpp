#include "pkg/deps/readers.h"
#include "pkg/deps/testing.h"

namespace orvex::pkg::deps {
namespace {

TEST(SpdxJson, ReadsThePackagesUrls) {
  ExpectReads(
      ReadSpdxJson,
      {
          {"the described packages left out, by documentDescribes or by relationship",
           R"({"spdxVersion": "SPDX-2.3", "SPDXID": "SPDXRef-DOCUMENT",
  "documentDescribes": ["SPDXRef-app"],
  "packages": [
    {"SPDXID": "SPDXRef-app", "name": "app",
     "externalRefs": [{"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
                       "referenceLocator": "pkg:npm/app@1.0.0"}]},
    {"SPDXID": "SPDXRef-lib", "name": "lib",
     "externalRefs": [{"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
                       "referenceLocator": "pkg:npm/lib@2.0.0"}]},
    {"SPDXID": "SPDXRef-json", "name": "Newtonsoft.Json", "versionInfo": "13.0.3",
     "externalRefs": [
       {"referenceCategory": "SECURITY", "referenceType": "cpe23Type",
        "referenceLocator": "cpe:2.3:a:newtonsoft:json:13.0.3:*:*:*:*:*:*:*"},
       {"referenceCategory": "PACKAGE_MANAGER", "referenceType": "purl",
        "referenceLocator": "pkg:nuget/Newtonsoft.Json"}]},
    {"SPDXID": "SPDXRef-tool", "name": "tool",
     "externalRefs": [{"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
                       "referenceLocator": "pkg:pypi/tool@1"}]}
  ],
  "relationships": [
    {"spdxElementId": "SPDXRef-DOCUMENT", "relationshipType": "DESCRIBES",
     "relatedSpdxElement": "SPDXRef-lib"},
    {"spdxElementId": "SPDXRef-tool", "relationshipType": "DEV_TOOL_OF",
     "relatedSpdxElement": "SPDXRef-app"}
  ]})",
           {"nuget:Newtonsoft.Json 13.0.3", "pypi:tool 1"}},
          {"described by a relationship the other way round",
           R"({"spdxVersion": "SPDX-2.2", "packages": [
    {"SPDXID": "SPDXRef-app", "externalRefs": [{"referenceType": "purl",
                                                "referenceLocator": "pkg:npm/app@1"}]}],
  "relationships": [{"spdxElementId": "SPDXRef-app", "relationshipType": "DESCRIBED_BY",
                     "relatedSpdxElement": "SPDXRef-DOCUMENT"}]})",
           {}},
          {"SPDX 3",
           R"({"spdxVersion": "SPDX-3.0"})",
           {},
           "unknown SPDX version \"SPDX-3.0\" (known: SPDX-2.2, SPDX-2.3)"},
          {"no version", R"({"packages": []})", {}, "not an SPDX document: it has no spdxVersion"},
          {"a purl that is none, by the path to it",
           R"({"spdxVersion": "SPDX-2.3", "packages": [{"name": "x", "externalRefs": [
  {"referenceType": "cpe23Type", "referenceLocator": "x"},
  {"referenceType": "purl", "referenceLocator": "npm/x"}]}]})",
           {},
           "packages[0].externalRefs[1]: invalid package URL \"npm/x\": it does not start with "
           "\"pkg:\""},
      });
}

}  // namespace
}  // namespace orvex::pkg::deps
