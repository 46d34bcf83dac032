/*
 * Runs ReadNpmLock over lockfiles held as strings and compares what it returns with a table. A row
 * gives a title, the input, the expected packages as "npm:name version from source", without the
 * version or source when that is empty, and, for an input that must be refused, the error's text.
 * ExpectReads takes the reader and the rows, so another lockfile form needs only another row.
 */
#include "pkg/deps/readers.h"
#include "pkg/deps/testing.h"
#include "platform/json/parse.h"

namespace orvex::pkg::deps {
namespace {

// Version 3 names are the text after the last "node_modules/", so the two ansi-styles folders give
// two entries with their own versions. "packages/util/node_modules/zod" counts as installed
// because a slash precedes its "node_modules/"; "packages/util" has no such part and is passed
// over. In the version 2 case "old" stands only under "dependencies", so it would show up if both
// lists were read.
TEST(NpmLock, ReadsEachVersion) {
  ExpectReads(
      ReadNpmLock,
      {
          {"v3: nested node_modules keys, their repeats, scoped names, aliases, links, workspaces",
           R"({
  "name": "app",
  "version": "1.0.0",
  "lockfileVersion": 3,
  "requires": true,
  "packages": {
    "": {"name": "app", "version": "1.0.0", "workspaces": ["packages/*"]},
    "node_modules/zod": {"version": "3.22.4"},
    "node_modules/@types/node": {"version": "20.8.0", "dev": true},
    "node_modules/chalk": {"version": "5.3.0"},
    "node_modules/chalk/node_modules/ansi-styles": {"version": "6.2.1"},
    "node_modules/ansi-styles": {"version": "4.3.0"},
    "node_modules/strip-ansi-cjs": {"name": "strip-ansi", "version": "6.0.1"},
    "node_modules/@app/util": {"resolved": "packages/util", "link": true},
    "node_modules/local-thing": {"version": "file:../local-thing"},
    "packages/util": {"name": "@app/util", "version": "0.1.0"},
    "packages/util/node_modules/zod": {"version": "3.21.0", "optional": true}
  }
})",
           {"npm:zod 3.22.4", "npm:@types/node 20.8.0", "npm:chalk 5.3.0", "npm:ansi-styles 6.2.1",
            "npm:ansi-styles 4.3.0", "npm:strip-ansi 6.0.1", "npm:zod 3.21.0"}},
          {"v2 reads its packages and not the older dependencies beside them",
           R"({"lockfileVersion": 2, "packages": {"": {"name": "app"},
          "node_modules/left-pad": {"version": "1.3.0"}},
        "dependencies": {"left-pad": {"version": "1.3.0"}, "old": {"version": "1.0.0"}}})",
           {"npm:left-pad 1.3.0"}},
          {"v1: nested dependencies in file order, local packages left out",
           R"({
  "name": "app",
  "lockfileVersion": 1,
  "dependencies": {
    "left-pad": {"version": "1.3.0"},
    "@types/node": {"version": "20.8.0", "dev": true,
      "dependencies": {"undici-types": {"version": "5.25.3"}}},
    "mine": {"version": "file:../mine"},
    "abc": {"version": "1.0.0"}
  }
})",
           {"npm:left-pad 1.3.0", "npm:@types/node 20.8.0", "npm:undici-types 5.25.3",
            "npm:abc 1.0.0"}},
          {"v1: aliases are the packages they stand for, scoped ones and nested ones too",
           R"({
  "lockfileVersion": 1,
  "dependencies": {
    "old": {"version": "npm:abbrev@1.0.3"},
    "types": {"version": "npm:@types/node@20.8.0",
      "dependencies": {"inner": {"version": "npm:left-pad@1.3.0"}}},
    "bare": {"version": "npm:zod"}
  }
})",
           {"npm:abbrev 1.0.3", "npm:@types/node 20.8.0", "npm:left-pad 1.3.0", "npm:zod"}},
          {"v2 and v3: an alias's folder names the package it stands for",
           R"({"lockfileVersion": 2, "packages": {
          "node_modules/old": {"name": "abbrev", "version": "1.0.3"},
          "node_modules/x/node_modules/types": {"name": "@types/node", "version": "20.8.0"}},
        "dependencies": {"old": {"version": "npm:abbrev@1.0.3"}}})",
           {"npm:abbrev 1.0.3", "npm:@types/node 20.8.0"}},
          {"v3: packages from git or a URL have it for their source, local tarballs left out",
           R"({"lockfileVersion": 3, "packages": {
          "node_modules/left-pad": {"version": "1.3.0",
            "resolved": "https://registry.npmjs.org/left-pad/-/left-pad-1.3.0.tgz"},
          "node_modules/@s/mirror": {"version": "2.0.0",
            "resolved": "https://npm.example/repo/@s/mirror/-/mirror-2.0.0.tgz?x=1"},
          "node_modules/forked": {"version": "1.0.0",
            "resolved": "git+ssh://git@github.com/user/forked.git#0123abc"},
          "node_modules/tarred": {"version": "0.5.0",
            "resolved": "https://example.com/tarred-0.5.0.tgz"},
          "node_modules/packed": {"version": "0.1.0", "resolved": "file:../packed-0.1.0.tgz"}}})",
           {"npm:left-pad 1.3.0", "npm:@s/mirror 2.0.0",
            "npm:forked 1.0.0 from git+ssh://git@github.com/user/forked.git#0123abc",
            "npm:tarred 0.5.0 from https://example.com/tarred-0.5.0.tgz"}},
          {"v1: a version that is a git URL, a shorthand or a tarball URL is the source",
           R"({"lockfileVersion": 1, "dependencies": {
          "forked": {"version": "git+https://github.com/user/forked.git#0123abc",
            "from": "git+https://github.com/user/forked.git"},
          "short": {"version": "github:user/short#4567def"},
          "tarred": {"version": "https://example.com/tarred-0.5.0.tgz"},
          "left-pad": {"version": "1.3.0",
            "resolved": "https://registry.npmjs.org/left-pad/-/left-pad-1.3.0.tgz"}}})",
           {"npm:forked from git+https://github.com/user/forked.git#0123abc",
            "npm:short from github:user/short#4567def",
            "npm:tarred from https://example.com/tarred-0.5.0.tgz", "npm:left-pad 1.3.0"}},
          {"no dependencies", R"({"lockfileVersion": 3, "packages": {"": {"name": "app"}}})", {}},
          {"an unknown version",
           R"({"lockfileVersion": 4, "packages": {}})",
           {},
           "unknown lockfile version 4 (known: 1, 2, 3)"},
          {"no version", R"({"packages": {}})", {}, "the lockfile has no lockfileVersion"},
          {"not an object", "[1]", {}, "the lockfile is not a JSON object"},
          {"broken JSON",
           "{\n  \"lockfileVersion\": 3,\n  \"packages\" {}\n}",
           {},
           "line 3, column 14: invalid JSON: colon expected"},
      });
}

// Of the texts, just "1", "2" and "3" are taken as versions: "3.0" leaves the version at 0 and is
// refused, though the number 3.0 would pass. The message keeps the quotes because the value is
// encoded back to JSON.
TEST(NpmLock, ReadsHostileFiles) {
  std::string values = R"({"lockfileVersion": 3, "packages": [)";
  // With the last 0 added below, the array alone holds kMaxValues + 1 numbers, one over the limit.
  // The expected message spells that limit out as a number, so the two must be kept in step.
  for (size_t i = 0; i < platform::json::kMaxValues; ++i) values += "0,";
  // No comma follows the last 0, so the text is valid JSON and its size is the reason for the
  // refusal.
  values += "0]}";
  ExpectReads(
      ReadNpmLock,
      {
          {"a version written as a text",
           R"({"lockfileVersion": "3", "packages": {"node_modules/a": {"version": "1.0.0"}}})",
           {"npm:a 1.0.0"}},
          {"a text that is no known version",
           R"({"lockfileVersion": "3.0", "packages": {}})",
           {},
           "unknown lockfile version \"3.0\" (known: 1, 2, 3)"},
          {"more values than are read",
           values,
           {},
           "the file holds too many values to read (more than 8388608)"},
      });
}

}  // namespace
}  // namespace orvex::pkg::deps
