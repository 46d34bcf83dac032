/*
 * Runs lockfile texts through ReadPnpmLock and ReadYarnBerry and compares the outcome with what
 * ExpectReads is given. A case holds a title, the file's text, the expected entries and, where
 * reading must fail, the exact error text. An entry is written "npm:name version", with " from
 * source" behind it when the package comes from git or a URL. An empty list without an error means
 * a valid file that locks nothing, while an empty list with an error means the whole file is
 * refused. The last test covers the nesting limit, which has to hold for input of millions of
 * brackets.
 */
#include "pkg/deps/readers.h"
#include "pkg/deps/testing.h"

namespace orvex::pkg::deps {
namespace {

TEST(PnpmLock, ReadsEachVersion) {
  ExpectReads(
      ReadPnpmLock,
      {
          {"v9: scoped names, peer suffixes, local packages",
           "lockfileVersion: '9.0'\n"
           "\n"
           "importers:\n"
           "  .:\n"
           "    dependencies:\n"
           "      react-dom:\n"
           "        specifier: ^18.2.0\n"
           "        version: 18.2.0(react@18.2.0)\n"
           "\n"
           "packages:\n"
           "  '@types/node@20.8.0':\n"
           "    resolution: {integrity: sha512-x}\n"
           "  react-dom@18.2.0:\n"
           "    resolution: {integrity: sha512-y}\n"
           "    peerDependencies:\n"
           "      react: ^18.2.0\n"
           "  react@18.2.0:\n"
           "    resolution: {integrity: sha512-z}\n"
           "  mine@file:../mine:\n"
           "    resolution: {directory: ../mine, type: directory}\n",
           {"npm:@types/node 20.8.0", "npm:react-dom 18.2.0", "npm:react 18.2.0"}},
          {"v6: leading slashes and peers in parentheses",
           "lockfileVersion: '6.0'\n"
           "packages:\n"
           "  /@babel/core@7.23.0:\n"
           "    resolution: {integrity: sha512-a}\n"
           "    dev: true\n"
           "  /react-dom@18.2.0(react@18.2.0):\n"
           "    resolution: {integrity: sha512-b}\n",
           {"npm:@babel/core 7.23.0", "npm:react-dom 18.2.0"}},
          {"v5: name and version split by the last slash, peers after an underscore",
           "lockfileVersion: 5.4\n"
           "packages:\n"
           "  /left-pad/1.3.0:\n"
           "    resolution: {integrity: sha512-c}\n"
           "  /@types/node/20.8.0:\n"
           "    resolution: {integrity: sha512-d}\n"
           "  /react-dom/18.2.0_react@18.2.0:\n"
           "    resolution: {integrity: sha512-e}\n"
           "  github.com/user/repo/0123abc:\n"
           "    resolution: {tarball: https://codeload.github.com/user/repo/tar.gz/0123abc}\n"
           "    name: repo-lib\n"
           "    version: 2.0.0\n",
           {"npm:left-pad 1.3.0", "npm:@types/node 20.8.0", "npm:react-dom 18.2.0",
            "npm:repo-lib 2.0.0 from https://codeload.github.com/user/repo/tar.gz/0123abc"}},
          {"v9: packages from git or a URL have it for their source",
           "lockfileVersion: '9.0'\n"
           "packages:\n"
           "  left-pad@1.3.0:\n"
           "    resolution: {integrity: sha512-l, tarball: https://npm.example/left-pad/-/x.tgz}\n"
           "  forked@git+https://github.com/user/forked.git#0123abc:\n"
           "    resolution: {commit: 0123abc, repo: https://github.com/user/forked.git, type: "
           "git}\n"
           "    version: 1.0.0\n"
           "  tarred@https://codeload.github.com/user/tarred/tar.gz/4567def:\n"
           "    resolution: {tarball: https://codeload.github.com/user/tarred/tar.gz/4567def}\n"
           "    version: 0.5.0\n"
           "  bare@https://example.com/bare.tgz: {}\n"
           "  packed@file:../packed.tgz:\n"
           "    resolution: {integrity: sha512-p, tarball: file:../packed.tgz}\n",
           {"npm:left-pad 1.3.0",
            "npm:forked 1.0.0 from https://github.com/user/forked.git#0123abc",
            "npm:tarred 0.5.0 from https://codeload.github.com/user/tarred/tar.gz/4567def",
            "npm:bare from https://example.com/bare.tgz"}},
          {"v6: a key without its leading slash is not the registry's",
           "lockfileVersion: '6.0'\n"
           "packages:\n"
           "  /left-pad@1.3.0:\n"
           "    resolution: {integrity: sha512-l}\n"
           "  github.com/user/forked/0123abc:\n"
           "    resolution: {commit: 0123abc, repo: \"ssh://git@github.com/user/forked.git\", "
           "type: git}\n"
           "    name: forked\n"
           "    version: 1.0.0\n",
           {"npm:left-pad 1.3.0",
            "npm:forked 1.0.0 from ssh://git@github.com/user/forked.git#0123abc"}},
          {"a document for pnpm itself, then the project's",
           "---\n"
           "lockfileVersion: '9.0'\n"
           "importers:\n"
           "  .:\n"
           "    packageManagerDependencies:\n"
           "      pnpm:\n"
           "        specifier: 10.0.0\n"
           "        version: 10.0.0\n"
           "packages:\n"
           "  pnpm@10.0.0:\n"
           "    resolution: {integrity: sha512-p}\n"
           "\n"
           "---\n"
           "lockfileVersion: '9.0'\n"
           "importers:\n"
           "  .:\n"
           "    dependencies:\n"
           "      left-pad:\n"
           "        specifier: ^1.3.0\n"
           "        version: 1.3.0\n"
           "packages:\n"
           "  left-pad@1.3.0:\n"
           "    resolution: {integrity: sha512-l}\n"
           "  '@types/node@20.8.0':\n"
           "    resolution: {integrity: sha512-t}\n",
           {"npm:pnpm 10.0.0", "npm:left-pad 1.3.0", "npm:@types/node 20.8.0"}},
          {"an empty document between two",
           "---\nlockfileVersion: '9.0'\n---\n---\n"
           "lockfileVersion: '9.0'\npackages:\n  a@1.0.0: {}\n",
           {"npm:a 1.0.0"}},
          {"a second document of an unknown version",
           "lockfileVersion: '9.0'\n---\nlockfileVersion: '10.0'\n",
           {},
           "unknown lockfile version 10.0 (known: 5, 6, 9)"},
          {"a second document that is not a mapping",
           "lockfileVersion: '9.0'\n---\n- a\n",
           {},
           "the lockfile is not a YAML mapping"},
          {"no document", "# nothing\n", {}, "the lockfile is not a YAML mapping"},
          {"no packages", "lockfileVersion: '9.0'\nimporters:\n  .: {}\n", {}},
          {"an unknown version",
           "lockfileVersion: '10.0'\n",
           {},
           "unknown lockfile version 10.0 (known: 5, 6, 9)"},
          {"broken YAML",
           "lockfileVersion: '9.0'\npackages:\n  left-pad@1.3.0: [a\n",
           {},
           "line 4, column 1: invalid YAML: end of sequence flow not found"},
      });
}

// One entry gives one package however many ranges its key lists, so "@types/node@npm:*,
// @types/node@npm:^20.8.0" counts once. A workspace resolution marks the project's own code and is
// left out. A patched package is reported as the package it patches, without a source: the resolve
// entry gives resolve 1.22.8.
TEST(YarnBerry, ReadsEntries) {
  // The source is taken from the resolution and not from the key, because the key may name a
  // moving branch: "#main" in the key becomes "#commit=0123abc" in the result. The version of such
  // a package comes from the version field. An entry without a resolution fails the file even
  // though it has a version, and the error names it by its key.
  ExpectReads(ReadYarnBerry,
              {
                  {"the project's workspaces left out, several ranges in one entry, patches",
                   "# This file is generated by running \"yarn install\" inside your project.\n"
                   "\n"
                   "__metadata:\n"
                   "  version: 8\n"
                   "  cacheKey: 10c0\n"
                   "\n"
                   "\"@types/node@npm:*, @types/node@npm:^20.8.0\":\n"
                   "  version: 20.8.0\n"
                   "  resolution: \"@types/node@npm:20.8.0\"\n"
                   "  languageName: node\n"
                   "  linkType: hard\n"
                   "\n"
                   "\"app@workspace:.\":\n"
                   "  version: 0.0.0-use.local\n"
                   "  resolution: \"app@workspace:.\"\n"
                   "  linkType: soft\n"
                   "\n"
                   "\"left-pad@npm:^1.3.0\":\n"
                   "  version: 1.3.0\n"
                   "  resolution: \"left-pad@npm:1.3.0\"\n"
                   "\n"
                   "\"resolve@patch:resolve@npm%3A^1.22.0#optional!builtin<compat/resolve>\":\n"
                   "  version: 1.22.8\n"
                   "  resolution: "
                   "\"resolve@patch:resolve@npm%3A1.22.8#optional!builtin<compat/"
                   "resolve>::version=1.22.8\"\n",
                   {"npm:@types/node 20.8.0", "npm:left-pad 1.3.0", "npm:resolve 1.22.8"}},
                  {"entries resolved from git or a URL have it for their source",
                   "__metadata:\n"
                   "  version: 8\n"
                   "\n"
                   "\"forked@https://github.com/user/forked.git#main\":\n"
                   "  version: 1.0.0\n"
                   "  resolution: \"forked@https://github.com/user/forked.git#commit=0123abc\"\n"
                   "\n"
                   "\"tarred@https://example.com/tarred.tgz\":\n"
                   "  version: 0.5.0\n"
                   "  resolution: \"tarred@https://example.com/tarred.tgz\"\n"
                   "\n"
                   "\"left-pad@npm:^1.3.0\":\n"
                   "  version: 1.3.0\n"
                   "  resolution: \"left-pad@npm:1.3.0\"\n",
                   {"npm:forked 1.0.0 from https://github.com/user/forked.git#commit=0123abc",
                    "npm:tarred 0.5.0 from https://example.com/tarred.tgz", "npm:left-pad 1.3.0"}},
                  {"an entry without a resolution",
                   "__metadata:\n  version: 8\n\"a@npm:1\":\n  version: 1\n",
                   {},
                   "the entry a@npm:1 has no resolution of the form name@version"},
              });
}

// The depth has to be checked without recursing into the text, or 10 MB of brackets could exhaust
// the stack. The bracket and brace inputs are never closed, yet the expected error is about depth,
// so the limit must be reported ahead of any complaint about a missing end.
TEST(PnpmLock, RefusesNestingTooDeepForTheLibrary) {
  const std::string head = "lockfileVersion: '9.0'\npackages:\n";
  // The fill constructor of std::string repeats a single character only; "- " and "[]" need this.
  auto Repeated = [](int times, const std::string& text) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
  };
  // Each "- " opens a sequence inside the one before it on the same line, so depth grows without
  // any bracket. Behind the two spaces of indentation the dashes stand on columns 3, 5, 7 and so
  // on, and column 1000 is the space after the 499th.
  const std::string sequences = Repeated(600, "- ");
  ExpectReads(
      ReadPnpmLock,
      {
          {"10 MB of brackets",
           head + "  a@1.0.0: " + std::string(10000000, '['),
           {},
           "line 3, column 511: the YAML is nested more than 499 levels deep"},
          {"braces",
           head + "  a@1.0.0: " + std::string(600, '{'),
           {},
           "line 3, column 511: the YAML is nested more than 499 levels deep"},
          {"block sequences",
           head + "  " + sequences + "x\n",
           {},
           "line 3, column 1000: the YAML is nested more than 499 levels deep"},
          {"brackets matched in quoted scalars and comments, closing ones alone closing nothing",
           head + "  a@1.0.0:\n    x: \"" + std::string(600, ']') + "\"\n    y: '" +
               Repeated(600, "[]") + "'\n    # " + std::string(600, ']') + "\n    z: [[[a]]]\n",
           {"npm:a 1.0.0"}},
          {"closing brackets in a quoted scalar open no room for more",
           head + "  a@1.0.0: [\"" + std::string(600, ']') + "\", " + std::string(500, '['),
           {},
           "line 3, column 1115: the YAML is nested more than 499 levels deep"},
      });
}

}  // namespace
}  // namespace orvex::pkg::deps
