/*
 * Checks the Pipfile.lock reader on one lockfile that mixes pinned, local and unpinned packages,
 * and on one text that is not valid JSON.
 */
#include "pkg/deps/readers.h"
#include "pkg/deps/testing.h"

namespace orvex::pkg::deps {
namespace {

// "requests" is wanted twice because the groups are not merged, and "no_pin" stays without a
// version. Column 19 is the '}' that stands where the value of "a" should begin.
TEST(PipfileLock, ReadsDefaultAndDevelop) {
  ExpectReads(ReadPipfileLock,
              {
                  {"pins without their operator, names normalised, local packages left out",
                   R"({
    "_meta": {"hash": {"sha256": "abc"}, "pipfile-spec": 6},
    "default": {
        "requests": {"hashes": ["sha256:x"], "index": "pypi", "version": "==2.31.0"},
        "Django": {"version": "==4.2.6"},
        "mine": {"editable": true, "path": "."}
    },
    "develop": {
        "pytest": {"version": "==7.4.2"},
        "requests": {"version": "==2.31.0"},
        "no_pin": {}
    }
})",
                   {"pypi:requests 2.31.0", "pypi:django 4.2.6", "pypi:pytest 7.4.2",
                    "pypi:requests 2.31.0", "pypi:no-pin"}},
                  {"broken JSON",
                   "{\"default\": {\"a\": }}",
                   {},
                   "line 1, column 19: invalid JSON: value expected"},
              });
}

}  // namespace
}  // namespace orvex::pkg::deps
