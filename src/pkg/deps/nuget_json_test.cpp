/*
 * Checks ReadNugetLock against one full lockfile and one of an unknown version, each with its
 * expected entries or error text.
 */
#include "pkg/deps/readers.h"
#include "pkg/deps/testing.h"

namespace orvex::pkg::deps {
namespace {

TEST(NugetLock, ReadsEveryFramework) {
  ExpectReads(
      ReadNugetLock,
      {
          {"direct and transitive packages of each framework, project references left out",
           R"j({
  "version": 1,
  "dependencies": {
    "net8.0": {
      "Newtonsoft.Json": {"type": "Direct", "requested": "[13.0.3, )", "resolved": "13.0.3",
                          "contentHash": "x"},
      "Serilog": {"type": "Transitive", "resolved": "3.0.1"},
      "MyLibrary": {"type": "Project", "dependencies": {"Serilog": "[3.0.1, )"}}
    },
    "net6.0": {
    "Newtonsoft.Json" : {
      "type" : "Direct", "resolved" : "13.0.1"
    }
    }
}
})j",
           {"nuget:Newtonsoft.Json 13.0.3", "nuget:Serilog 3.0.1", "nuget:Newtonsoft.Json 13.0.1"}},
          {"an unknown version",
           R"({"version": 3, "dependencies": {}})",
           {},
           "unknown lockfile version 3 (known: 1, 2)"},
      });
}

}  // namespace
}  // namespace orvex::pkg::deps
