/*
 * Runs Collect on small projects written to a temporary folder and compares the outcome with exact
 * expected text. The fixture makes that folder the current one, so the paths in the expectations
 * are relative, and several tests move the current folder again to shift what counts as the
 * project. Run flattens a result into strings and refills the debug, skipped and warning lists, so
 * a test that checks those lists sees its latest Run. Tests often rewrite a file between two Runs,
 * which makes the order of Write and Run matter. A bad file named as a path fails the whole run,
 * while one found by walking a folder is skipped with its reason and the rest is kept.
 */
#include "pkg/deps/collect.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pkg/deps/deps.h"
#include "platform/format/quote.h"
#include "platform/fs/testing.h"

namespace orvex::pkg::deps {
namespace {

namespace fs = std::filesystem;

// A project folder of its own for each test; the paths handed to Collect are relative to it.
class CollectTest : public testing::Test {
 protected:
  // The old current folder has to be saved before the change, as TearDown goes back to it.
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    dir_ = folder_.path();
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  // The current folder belongs to the whole process, so without this the next test would start
  // inside this one's folder. TearDown runs before the members are destroyed, so the process has
  // left the folder by the time folder_ goes.
  void TearDown() override { fs::current_path(old_); }

  // Creates the folders on the way and replaces a file that exists, which tests use to change a
  // file between two Runs.
  static void Write(const std::string& path, const std::string& text) {
    // A bare name such as go.mod has an empty parent path, which names no folder to create, so "."
    // stands in for it.
    fs::create_directories(fs::path(path).parent_path().empty() ? "."
                                                                : fs::path(path).parent_path());
    // Binary mode keeps "\n" as one byte on Windows too. The stream is a temporary, closed at the
    // end of this statement, so the text is on disk before Run reads it.
    std::ofstream(path, std::ios::binary) << text;
  }

  // "package [files] [versions]" per package then "skipped path: reason" per file left out, or
  // "error: ..."
  std::vector<std::string> Run(const std::vector<std::string>& paths, bool recursive = false) {
    // Without clearing, lines of an earlier Run in the same test would show up in the next
    // comparison.
    debug_.clear();
    skipped_.clear();
    warnings_.clear();
    auto got = Collect(
        paths, recursive, [this](const std::string& line) { debug_.push_back(line); },
        [this](const std::string& path, const std::string& reason) {
          skipped_.push_back(path + ": " + reason);
        },
        [this](const std::string& line) { warnings_.push_back(line); });
    // A failed run shows as one string, the error; files skipped before the failure stay in
    // skipped_ but are not shown.
    if (!got.ok()) return {"error: " + got.error().message()};
    std::vector<std::string> shown;
    for (const Package& p : *got) {
      // A package without a version ends in empty brackets, as in "pypi:idna [requirements.txt]
      // []"; the "from" part appears just where source is set.
      std::string line = p.package + (p.source.empty() ? "" : " from " + p.source) + " [";
      for (size_t i = 0; i < p.files.size(); ++i) line += (i ? " " : "") + p.files[i];
      line += "] [";
      for (size_t i = 0; i < p.versions.size(); ++i) line += (i ? " " : "") + p.versions[i];
      shown.push_back(line + "]");
    }
    // Skipped files come after the packages, whatever the order in which Collect met them.
    for (const std::string& line : skipped_) shown.push_back("skipped " + line);
    return shown;
  }

  // Made with the fixture object, before SetUp runs, so its path can be checked and used there.
  platform::fs::testing::TempFolder folder_{"orvex-deps-"};
  fs::path dir_;
  fs::path old_;
  // Lines in the order Collect sent them, which lets tests tell what was read, how often and in
  // what order.
  std::vector<std::string> debug_;
  std::vector<std::string> skipped_;  // "path: reason" per file left out
  std::vector<std::string> warnings_;
};

// By name, dev-requirements.txt is read first, so its spelling-insensitive match of requests sets
// both the package's place and the order of versions: 2.32.0, then 2.31.0 from requirements.txt.
// README.md matches no known name and leaves no trace.
TEST_F(CollectTest, MergesFilesInOrderOfFirstAppearance) {
  Write("requirements.txt", "requests==2.31.0\nidna\n");
  Write("go.mod", "require github.com/google/uuid v1.6.0\n");
  Write("dev-requirements.txt", "Requests==2.32.0\npytest\n");
  Write("README.md", "not read\n");
  // In a folder, files by name; files given one by one, in the order given.
  EXPECT_EQ(Run({"."}),
            (std::vector<std::string>{
                "pypi:requests [dev-requirements.txt requirements.txt] [2.32.0 2.31.0]",
                "pypi:pytest [dev-requirements.txt] []",
                "go:github.com/google/uuid [go.mod] [v1.6.0]", "pypi:idna [requirements.txt] []"}));
  EXPECT_EQ(debug_.front(), "read 2 packages from dev-requirements.txt (requirements file)");
  // go.mod is named twice but read once: its file and version are not repeated in the result.
  EXPECT_EQ(Run({"go.mod", "requirements.txt", "go.mod"}),
            (std::vector<std::string>{"go:github.com/google/uuid [go.mod] [v1.6.0]",
                                      "pypi:requests [requirements.txt] [2.31.0]",
                                      "pypi:idna [requirements.txt] []"}));
}

// The four files that declare example.com/skipped lie in folders the walk passes over, so entering
// one of them would add that package to the result.
TEST_F(CollectTest, WalksSubfoldersOnlyWhenRecursive) {
  Write("app/go.mod", "require example.com/top v1.0.0\n");
  Write("app/b/gradle.lockfile", "org.slf4j:slf4j-api:2.0.9=runtimeClasspath\n");
  Write("app/node_modules/x/go.mod", "require example.com/skipped v1.0.0\n");
  Write("app/vendor/go.mod", "require example.com/skipped v1.0.0\n");
  Write("app/.git/go.mod", "require example.com/skipped v1.0.0\n");
  Write("app/.cache/go.mod", "require example.com/skipped v1.0.0\n");
  EXPECT_EQ(Run({"app"}), std::vector<std::string>{"go:example.com/top [app/go.mod] [v1.0.0]"});
  // A folder's own files come before those of its subfolders: app/go.mod is first although "b"
  // sorts before "go.mod".
  std::vector<std::string> recursive = {
      "go:example.com/top [app/go.mod] [v1.0.0]",
      "maven:org.slf4j:slf4j-api [app/b/gradle.lockfile] [2.0.9]"};
#if defined(ORVEX_DEPS_XML)
  Write("app/a/packages.config", "<packages><package id=\"NUnit\" version=\"3.13.3\"/></packages>");
  // Goes right after app/go.mod, because subfolder a is walked before b.
  recursive.insert(recursive.begin() + 1, "nuget:NUnit [app/a/packages.config] [3.13.3]");
#endif
  EXPECT_EQ(Run({"app"}, true), recursive);
}

TEST_F(CollectTest, FollowsIncludesOnce) {
  Write("requirements.txt", "-r reqs/base.txt\nflask\n");
  Write("reqs/base.txt", "-c ../requirements.txt\nrequests\n");
  EXPECT_EQ(Run({"requirements.txt"}),
            (std::vector<std::string>{"pypi:flask [requirements.txt] []",
                                      "pypi:requests [reqs/base.txt] []"}));
  EXPECT_EQ(debug_,
            (std::vector<std::string>{"read 1 packages from requirements.txt (requirements file)",
                                      "read 1 packages from reqs/base.txt (requirements file)"}));
  // Replaces the first file, so the run now starts from an include that does not exist. The error
  // names both the missing file and the one that asked for it.
  Write("requirements.txt", "-r missing.txt\n");
  EXPECT_EQ(Run({"requirements.txt"}),
            std::vector<std::string>{"error: cannot read missing.txt (included by "
                                     "requirements.txt): No such file or directory"});
}

TEST_F(CollectTest, BoundsHowDeepIncludesNest) {
  // 11,000 files, each including the next: read one a level deeper, they would overflow the
  // stack. The chain fails where it goes deeper than 32, as a walk's file is left out whole.
  Write("requirements.txt", "-r r1.txt\nfirst\n");
  // Writes r1.txt to r10999.txt; the last one includes r11000.txt, which does not exist. An error
  // about that file would mean that the bound had not stopped the chain.
  for (int i = 1; i < 11000; ++i) {
    Write("r" + std::to_string(i) + ".txt", "-r r" + std::to_string(i + 1) + ".txt\n");
  }
  // Counting from requirements.txt, r1.txt is one level deep and r32.txt is 32 deep, which is
  // still read; its include of r33.txt would be the 33rd level and is refused.
  EXPECT_EQ(Run({"requirements.txt"}),
            std::vector<std::string>{"error: r32.txt: refused to include \"r33.txt\": includes "
                                     "are nested more than 32 deep"});
  // Names such as r1.txt are not taken for requirements files by the walk, so go.mod and
  // requirements.txt are its two starting points. The package "first" goes with its file, though
  // the text naming it was fine.
  Write("go.mod", "require example.com/a v1.0.0\n");
  EXPECT_EQ(Run({"."}), (std::vector<std::string>{
                            "go:example.com/a [go.mod] [v1.0.0]",
                            "skipped requirements.txt: r32.txt: refused to include \"r33.txt\": "
                            "includes are nested more than 32 deep"}));
  // Ends the chain at exactly 32 levels, which must pass. The two results are first and last, as
  // the files between name no package; an error would give a single string.
  Write("r32.txt", "last\n");
  EXPECT_EQ(Run({"requirements.txt"}).size(), 2u);
}

// Lockfile with 200,000 versions of x, each under a different parent folder. Looking through the
// whole list for each new version would take about 20 billion comparisons, so a slow way of
// dropping repeats makes this test crawl.
TEST_F(CollectTest, KeepsManyVersionsOfOnePackageOnce) {
  std::string lock = R"({"lockfileVersion": 3, "packages": {)";
  std::string versions;
  for (int i = 0; i < 200000; ++i) {
    const std::string n = std::to_string(i);
    // The package is what follows the last node_modules/, so node_modules/d5/node_modules/x at
    // 1.0.5 is another version of x and d5 itself is not listed.
    lock += "\"node_modules/d" + n + "/node_modules/x\": {\"version\": \"1.0." + n + "\"}, ";
    versions += (i ? " 1.0." : "1.0.") + n;
  }
  // The loop leaves a comma behind, so one more entry is needed to close the JSON. Its version
  // 1.0.7 has been seen already and must not appear a second time.
  lock += R"("node_modules/x": {"version": "1.0.7"}}})";
  Write("package-lock.json", lock);
  EXPECT_EQ(Run({"package-lock.json"}),
            std::vector<std::string>{"npm:x [package-lock.json] [" + versions + "]"});
}

// Covers ShownPath alone first, then its use inside an error of Collect.
TEST_F(CollectTest, ShowsPathsThatDoNotPrintEscapedAndTooLongOnesShortened) {
  EXPECT_EQ(ShownPath("web/package-lock.json"), "web/package-lock.json");
  // Letters outside ASCII, spaces and backslashes print as they are, so the path gets neither
  // quotes nor doubled backslashes.
  EXPECT_EQ(ShownPath("wéb\\x y/package-lock.json"), "wéb\\x y/package-lock.json");
  // A newline, a control character and a byte that is not valid UTF-8 each need an escape, and a
  // path with escapes is put in quotes.
  EXPECT_EQ(ShownPath("we\nb/\x7f\xff.json"), "\"we\\nb/\\x7f\\xff.json\"");
  // A path of exactly PATH_MAX bytes is the longest shown whole.
  const std::string longest(PATH_MAX, 'a');
  EXPECT_EQ(ShownPath(longest), longest);
  // One byte more, and the path is cut to its first 64 bytes with the full size beside it. The
  // newline lies past the cut, so no escape is seen.
  EXPECT_EQ(ShownPath(longest + "\n"),
            "\"" + std::string(64, 'a') + "\"... (" + std::to_string(PATH_MAX + 1) + " bytes)");
  // The two bytes of "é" sit at positions 64 and 65, across the cut. The character is dropped
  // whole, leaving 63 letters, while the size still counts 63 + 2 + PATH_MAX bytes.
  EXPECT_EQ(ShownPath(std::string(63, 'a') + "é" + longest),
            "\"" + std::string(63, 'a') + "\"... (" + std::to_string(PATH_MAX + 65) + " bytes)");
  // Windows does not tell a name too long from a missing file.
#ifdef _WIN32
  const std::string tooLong = "No such file or directory";
#else
  const std::string tooLong = "File name too long";
#endif
  EXPECT_EQ(Run({longest + longest}),
            std::vector<std::string>{"error: cannot read \"" + std::string(64, 'a') + "\"... (" +
                                     std::to_string(2 * PATH_MAX) + " bytes): " + tooLong});
}

// A constraint supplies a version where the requirement pins none: requests gets 2.31.0 and
// idna>=3 gets 3.6. flask keeps its own 3.0.0 over the constraint's 2.0.0, and evil, named in a
// constraint file alone, is not listed.
TEST_F(CollectTest, ConstraintsFillVersionsAndNameNoPackage) {
  Write("requirements.txt", "-c constraints.txt\nrequests\nidna>=3\nflask==3.0.0\n");
  // A constraint file may name packages to forbid them, and include more constraints.
  Write("constraints.txt", "-r more-constraints.txt\nRequests==2.31.0\nflask==2.0.0\nevil==0\n");
  // Reached by -r, but from a constraint file, so its lines count as constraints too; otherwise
  // idna would list this file as well.
  Write("more-constraints.txt", "idna==3.6\n");
  EXPECT_EQ(Run({"requirements.txt"}),
            (std::vector<std::string>{"pypi:requests [requirements.txt] [2.31.0]",
                                      "pypi:idna [requirements.txt] [3.6]",
                                      "pypi:flask [requirements.txt] [3.0.0]"}));
  EXPECT_EQ(debug_, (std::vector<std::string>{
                        "read 3 packages from requirements.txt (requirements file)",
                        "read 3 constraints from constraints.txt (requirements file)",
                        "read 1 constraints from more-constraints.txt (requirements file)"}));
  // Found by walking, a file is a constraint file when another names it so, read before or after.
  Write("requirements/base.txt", "-c constraints.txt\nrequests\n");
  Write("requirements/constraints.txt", "requests==2.32.0\n");
  Write("requirements/zz.txt", "-c constraints.txt\n");
  EXPECT_EQ(Run({"requirements"}),
            std::vector<std::string>{"pypi:requests [requirements/base.txt] [2.32.0]"});
  // Named on the command line, or included as requirements, it lists its packages.
  EXPECT_EQ(Run({"requirements/constraints.txt", "requirements/base.txt"}),
            std::vector<std::string>{
                "pypi:requests [requirements/constraints.txt requirements/base.txt] [2.32.0]"});
  // A single -r is enough to make the file list its packages, although base.txt still calls it a
  // constraint file.
  Write("requirements/zz.txt", "-r constraints.txt\n");
  EXPECT_EQ(Run({"requirements"}),
            std::vector<std::string>{
                "pypi:requests [requirements/base.txt requirements/constraints.txt] [2.32.0]"});
  // A requirements file that another takes its versions from is listed still, read before or
  // after the other.
  Write("layers/requirements.txt", "requests==2.32.0\nurllib3==2.2.0\n");
  // Sorts before the two other files, so it is the one that brings in requirements.txt. That is
  // why requirements.txt stands ahead of requirements.in in the expected files, against the order
  // of names. pytest stays without a version, since requirements.txt does not pin it.
  Write("layers/requirements-dev.in", "-c requirements.txt\nrequests\npytest\n");
  Write("layers/requirements.in", "-c requirements.txt\nrequests\n");
  EXPECT_EQ(
      Run({"layers"}),
      (std::vector<std::string>{"pypi:requests [layers/requirements-dev.in layers/requirements.txt "
                                "layers/requirements.in] [2.32.0]",
                                "pypi:pytest [layers/requirements-dev.in] []",
                                "pypi:urllib3 [layers/requirements.txt] [2.2.0]"}));
}

// The walk must leave out three of these files: README.md, base.txt in a folder called reqs, and
// the one ending in .pip.
TEST_F(CollectTest, FindsRequirementsFilesByTheirOtherNames) {
  Write("app/requirements_test.txt", "pytest\n");
  Write("app/docs_requirements.txt", "sphinx\n");
  Write("app/requirements.in", "flask\n");
  Write("app/requirements/base.txt", "requests\n");
  Write("app/requirements/README.md", "not read\n");
  Write("app/reqs/base.txt", "not-read\n");
  Write("app/test-requirements.pip", "mock\n");
  EXPECT_EQ(Run({"app"}, true),
            (std::vector<std::string>{"pypi:sphinx [app/docs_requirements.txt] []",
                                      "pypi:flask [app/requirements.in] []",
                                      "pypi:pytest [app/requirements_test.txt] []",
                                      "pypi:requests [app/requirements/base.txt] []"}));
  // The folder's name counts also when it is the one named, and for a file named.
  fs::current_path("app/requirements");
  // The path "." does not contain the word requirements, so base.txt is recognised here by the
  // real name of the current folder.
  EXPECT_EQ(Run({"."}), std::vector<std::string>{"pypi:requests [base.txt] []"});
  // The .pip file that the walk passed over is read once it is named.
  EXPECT_EQ(Run({"base.txt", "../test-requirements.pip"}),
            (std::vector<std::string>{"pypi:requests [base.txt] []",
                                      "pypi:mock [../test-requirements.pip] []"}));
}

// The same name and ecosystem are not enough to merge: forked from a git address and forked from
// the registry stay two packages, each with its own file and version. Merged, the git copy would
// pass for a registry release.
TEST_F(CollectTest, KeepsPackagesFromElsewhereApart) {
  Write("package-lock.json", R"({"lockfileVersion": 3, "packages": {
    "node_modules/left-pad": {"version": "1.3.0"},
    "node_modules/forked": {"version": "1.0.0", "resolved": "git+https://example.com/forked.git#1"}
  }})");
  Write("yarn.lock", "forked@^1.0.0:\n  version \"1.0.1\"\n");
  EXPECT_EQ(Run({"."}),
            (std::vector<std::string>{"npm:left-pad [package-lock.json] [1.3.0]",
                                      "npm:forked from git+https://example.com/forked.git#1 "
                                      "[package-lock.json] [1.0.0]",
                                      "npm:forked [yarn.lock] [1.0.1]"}));
  // The note on the source follows the line for its file, and the count of 2 includes the package
  // that comes from elsewhere.
  EXPECT_EQ(debug_, (std::vector<std::string>{
                        "read 2 packages from package-lock.json (npm lockfile v3)",
                        "package-lock.json: npm:forked comes from "
                        "\"git+https://example.com/forked.git#1\", not from the registry",
                        "read 1 packages from yarn.lock (yarn lockfile v1)"}));
}

// The same include can be allowed or refused depending on where the run starts: a named file below
// the current folder has that folder as its project, a named file elsewhere has its own folder,
// and a file found by walking has the folder walked.
TEST_F(CollectTest, IncludesStayInsideTheProject) {
  // If an include out of the project were followed, a package called secret would turn up in the
  // result.
  Write("outside/base.txt", "secret\n");
  Write("proj/requirements/dev-requirements.txt", "-r ../requirements.txt\nidna\n");
  Write("proj/requirements.txt", "flask\n");
#ifndef _WIN32
  fs::create_symlink(dir_ / "outside/base.txt", "proj/linked.txt");
#endif
  fs::current_path(dir_ / "proj");
  struct Case {
    std::string include;
    std::string error;  // empty when the include is read
  };
  // Starts with the closing quote of the path before it. The case built with Quote already has
  // that quote, so it drops the first character with substr(1).
  const std::string outside = "\": it lies outside the project folder";
  // The refusals cover a relative path, an absolute one, one that enters a project folder before
  // climbing out, a link whose target is outside, and the parent folder itself.
  for (const Case& c : std::vector<Case>{
           // From requirements/ up to the project's own folder stays inside.
           {"requirements/dev-requirements.txt", ""},
           {"../outside/base.txt", "refused to include \"../outside/base.txt" + outside},
           {(dir_ / "outside/base.txt").string(),
            "refused to include " + platform::format::Quote((dir_ / "outside/base.txt").string()) +
                outside.substr(1)},
           {"requirements/../../outside/base.txt",
            "refused to include \"requirements/../../outside/base.txt" + outside},
#ifndef _WIN32  // the C++ library of the Windows build makes no symbolic links
           {"linked.txt", "refused to include \"linked.txt" + outside},
#endif
           {"..", "refused to include \".." + outside},
       }) {
    // Each case overwrites the same file, so the cases do not depend on one another.
    Write("dev-requirements.txt", "-r " + c.include + "\npytest\n");
    const std::vector<std::string> got = Run({"dev-requirements.txt"});
    if (c.error.empty()) {
      // Paths are joined and not tidied: ../requirements.txt, included from requirements/, is
      // shown as requirements/../requirements.txt. It resolves to a file directly in proj, which
      // is why it is allowed.
      EXPECT_EQ(got,
                (std::vector<std::string>{"pypi:pytest [dev-requirements.txt] []",
                                          "pypi:idna [requirements/dev-requirements.txt] []",
                                          "pypi:flask [requirements/../requirements.txt] []"}));
    } else {
      EXPECT_EQ(got, std::vector<std::string>{"error: dev-requirements.txt: " + c.error});
    }
  }
  // A file named outside the current folder keeps to its own folder.
  fs::current_path(dir_ / "outside");
  // The current folder is now outside/, which turns proj into the foreign folder.
  Write("requirements.txt", "-r ../proj/requirements.txt\n");
  EXPECT_EQ(Run({"requirements.txt"}),
            std::vector<std::string>{"error: requirements.txt: refused to include "
                                     "\"../proj/requirements.txt" +
                                     outside});
  // This file was read without complaint when proj was the current folder. Named from outside/,
  // its project shrinks to proj/requirements, and its include one level up is refused.
  EXPECT_EQ(Run({"../proj/requirements/dev-requirements.txt"}),
            (std::vector<std::string>{
                "error: ../proj/requirements/dev-requirements.txt: refused to include "
                "\"../requirements.txt" +
                outside}));
  // A folder walked is the project of the files found in it.
  EXPECT_EQ(Run({"../proj/requirements"}),
            std::vector<std::string>{
                "skipped ../proj/requirements/dev-requirements.txt: refused to include "
                "\"../requirements.txt" +
                outside});
}

// Links are judged by where they lead: the two to outside/ are reported and not followed, the one
// to real/go.mod is read.
TEST_F(CollectTest, FollowsNoLinkOutOfTheFolderWalked) {
#ifdef _WIN32
  GTEST_SKIP() << "the C++ library of the Windows build makes no symbolic links";
#endif
  Write("outside/requirements.txt", "secret\n");
  Write("outside/sub/go.mod", "require example.com/secret v1.0.0\n");
  Write("proj/real/go.mod", "require example.com/inside v1.0.0\n");
  fs::create_symlink(dir_ / "outside/requirements.txt", "proj/requirements.txt");
  // The target is relative to the link's own folder. The recursive walk also meets
  // proj/real/go.mod, the same file, and the package is still listed once, under the link's path.
  fs::create_symlink("real/go.mod", "proj/go.mod");
  fs::create_symlink(dir_ / "outside/sub", "proj/sub");
  // A link to nothing leaves no package, no skipped entry and no debug line.
  fs::create_symlink("missing.txt", "proj/dev-requirements.txt");
  EXPECT_EQ(Run({"proj"}, true),
            (std::vector<std::string>{"go:example.com/inside [proj/go.mod] [v1.0.0]"}));
  // Both refusals come before the line for go.mod, although its name sorts first: the walk settles
  // which files to read before it reads them.
  EXPECT_EQ(debug_, (std::vector<std::string>{
                        "proj/requirements.txt: not followed: a symbolic link to outside the "
                        "folder walked",
                        "proj/sub: not followed: a symbolic link to outside the folder walked",
                        "read 1 packages from proj/go.mod (go.mod)"}));
}

// Include targets and files found by walking must both be regular files, so a folder and a FIFO
// are turned away with the same reason.
TEST_F(CollectTest, ReadsOnlyRegularFilesOfTheProject) {
  Write("proj/requirements.txt", "-r folder\n");
  fs::create_directories("proj/folder");
  EXPECT_EQ(Run({"proj"}),
            std::vector<std::string>{"skipped proj/requirements.txt: cannot read proj/folder "
                                     "(included by proj/requirements.txt): not a regular file"});
#ifndef _WIN32  // Windows has no FIFO in its file system
  // A FIFO would block the reading for good; should it be opened after all, a writer that
  // comes and goes after a while ends the test with a failure instead.
  Write("proj/requirements.txt", "flask\n");
  ASSERT_EQ(::mkfifo("proj/go.mod", 0600), 0);
  std::mutex mutex;
  std::condition_variable doneChanged;
  bool done = false;
  // Opening a FIFO for reading waits until a writer opens it. After ten seconds this thread
  // becomes that writer and closes at once, so a stuck reader gets an end of file and the test can
  // go on to fail.
  std::thread release([&] {
    std::unique_lock<std::mutex> lock(mutex);
    // The condition is tested before waiting and after each wake-up, so a notification sent before
    // the thread gets here is not lost, and a spurious one does not end the wait.
    if (doneChanged.wait_for(lock, std::chrono::seconds(10), [&] { return done; })) return;
    // With O_NONBLOCK, opening for writing fails at once when nobody reads, where a plain open
    // would hang this thread and the join below.
    const int fd = ::open("proj/go.mod", O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  });
  const std::vector<std::string> got = Run({"proj"});
  {
    // Set under the mutex so that the change cannot slip in between the other thread's test of
    // done and its going to sleep.
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
  }
  doneChanged.notify_one();
  // Has to come before the mutex and the condition variable go out of scope, and a std::thread
  // destroyed while joinable ends the process.
  release.join();
  EXPECT_EQ(got, (std::vector<std::string>{"pypi:flask [proj/requirements.txt] []",
                                           "skipped proj/go.mod: not a regular file"}));
#endif
}

TEST_F(CollectTest, RefusesAFileLargerThanADependencyFileMayBe) {
  Write("big/package-lock.json", "");
  // 256 MiB is 268,435,456 bytes, so one more byte gives the smallest size refused.
  fs::resize_file("big/package-lock.json", (uintmax_t{256} << 20) + 1);  // sparse: no disk taken
  const std::string reason =
      "the file is 268435457 bytes, more than a dependency file may be (256 MiB)";
  // The reason is the same both ways; a file named as a path adds "cannot read" and fails the run.
  EXPECT_EQ(Run({"big"}), std::vector<std::string>{"skipped big/package-lock.json: " + reason});
  EXPECT_EQ(Run({"big/package-lock.json"}),
            std::vector<std::string>{"error: cannot read big/package-lock.json: " + reason});
}

// Mixes good files with ones that fail in different ways: a merge conflict marker, a lockfile
// version not known, and a missing include.
TEST_F(CollectTest, WalkLeavesOutTheFilesItCannotRead) {
  Write("go.mod", "require example.com/top v1.0.0\n");
  Write("a/requirements.txt", "<<<<<<< HEAD\nrequests==2.31.0\n=======\n");
  Write("b/package-lock.json", R"({"lockfileVersion": 4})");
  // A file whose include cannot be read is left out whole, with what it included: a later file
  // that includes the same file reads it.
  Write("c/requirements.txt", "-r ../shared/base-requirements.txt\n-r missing.txt\nflask\n");
  // Read after c has failed. If the shared file still counted as read from c's attempt, idna would
  // be missing here. The walk later meets shared/base-requirements.txt itself and does not list it
  // again.
  Write("d/requirements.txt", "-r ../shared/base-requirements.txt\npytest\n");
  Write("shared/base-requirements.txt", "idna\n");
  // Both testdata files are broken on purpose: were they read, they would show up as skipped, so
  // their absence proves that the walk does not enter folders of that name at either depth.
  Write("testdata/broken/go.mod", "require (\n");
  Write("e/testdata/go.mod", "require (\n");
  EXPECT_EQ(Run({"."}, true),
            (std::vector<std::string>{
                "go:example.com/top [go.mod] [v1.0.0]", "pypi:pytest [d/requirements.txt] []",
                "pypi:idna [d/../shared/base-requirements.txt] []",
                "skipped a/requirements.txt: line 1: expected a package name",
                "skipped b/package-lock.json: unknown lockfile version 4 (known: 1, 2, 3)",
                "skipped c/requirements.txt: cannot read c/missing.txt (included by "
                "c/requirements.txt): No such file or directory"}));
  // The failed files leave no line here, not even for the shared file that c had included before
  // its missing one.
  EXPECT_EQ(debug_,
            (std::vector<std::string>{
                "read 1 packages from go.mod (go.mod)",
                "read 1 packages from d/requirements.txt (requirements file)",
                "read 1 packages from d/../shared/base-requirements.txt (requirements file)"}));
  // Named on the command line, the same file still fails the run.
  EXPECT_EQ(Run({"go.mod", "b/package-lock.json"}),
            std::vector<std::string>{
                "error: b/package-lock.json: unknown lockfile version 4 (known: 1, 2, 3)"});
}

#if defined(ORVEX_DEPS_XML)
// App.csproj is read first, so its spelling Markdig is the one shown and its version leads.
// "[0.34.0]" is NuGet's notation for exactly that version and is shown without brackets; the
// reference without a version adds nothing.
TEST_F(CollectTest, NugetIdsAreOnePackageWhateverTheirCase) {
  Write("packages.config", "<packages><package id=\"MarkDig\" version=\"0.33.0\"/></packages>");
  Write("App.csproj",
        "<Project><ItemGroup><PackageReference Include=\"Markdig\" Version=\"[0.34.0]\"/>"
        "<PackageReference Include=\"markdig\"/></ItemGroup></Project>");
  EXPECT_EQ(Run({"."}),
            std::vector<std::string>{"nuget:Markdig [App.csproj packages.config] [0.34.0 0.33.0]"});
  EXPECT_EQ(debug_.front(), "read 1 packages from App.csproj (project file)");
}

// Versions may stand in files above the one read: a props file two folders up for the project
// file, and a parent pom.xml one folder up for the Maven module. Those files supply values but are
// not listed as sources of packages.
TEST_F(CollectTest, ReadsTheFilesBesideAFileInsideTheProject) {
  const std::string props =
      "<Project><ItemGroup><PackageVersion Include=\"Serilog\" Version=\"3.0.1\"/>"
      "</ItemGroup></Project>";
  Write("proj/Directory.Packages.props", props);
  Write("proj/src/App/App.csproj",
        "<Project><ItemGroup><PackageReference Include=\"Serilog\"/></ItemGroup></Project>");
  Write("proj/pom.xml",
        "<project><groupId>g</groupId><artifactId>parent</artifactId><properties><v>2.0.9</v>"
        "</properties></project>");
  // Gives no path for its parent, for which Maven's default is ../pom.xml; that file defines v as
  // 2.0.9, which fills in ${v}.
  Write("proj/api/pom.xml",
        "<project><parent><groupId>g</groupId><artifactId>parent</artifactId></parent>"
        "<artifactId>api</artifactId><dependencies><dependency><groupId>org.slf4j</groupId>"
        "<artifactId>slf4j-api</artifactId><version>${v}</version></dependency></dependencies>"
        "</project>");
  const std::vector<std::string> read = {"maven:org.slf4j:slf4j-api [proj/api/pom.xml] [2.0.9]",
                                         "nuget:Serilog [proj/src/App/App.csproj] [3.0.1]"};
  EXPECT_EQ(Run({"proj/api/pom.xml", "proj/src/App/App.csproj"}), read);
  EXPECT_EQ(debug_, (std::vector<std::string>{
                        "read 1 packages from proj/api/pom.xml (Maven project)",
                        "read 1 packages from proj/src/App/App.csproj (project file)",
                        "proj/src/App/App.csproj: versions from proj/Directory.Packages.props"}));
  EXPECT_TRUE(warnings_.empty());

  // From inside a module, the files above it lie outside the project and are not read.
  fs::current_path(dir_ / "proj/api");
  // The package stays, but its version is dropped, since ${v} cannot be resolved without the
  // parent.
  EXPECT_EQ(Run({"pom.xml"}), std::vector<std::string>{"maven:org.slf4j:slf4j-api [pom.xml] []"});
  EXPECT_EQ(debug_, (std::vector<std::string>{
                        "read 1 packages from pom.xml (Maven project)",
                        "pom.xml: parent g:parent not read: ../pom.xml lies outside the project "
                        "folder",
                        "pom.xml: maven:org.slf4j:slf4j-api: version ${v} left out: property "
                        "\"v\" is not defined"}));
  fs::current_path(dir_ / "proj/src/App");
  EXPECT_EQ(Run({"App.csproj"}), std::vector<std::string>{"nuget:Serilog [App.csproj] []"});
  // The paths below start from the test's folder again.
  fs::current_path(dir_);

  // Nor is one that a link inside the project points outside it, and one that is not a regular
  // file fails the file that names it.
#ifndef _WIN32  // the C++ library of the Windows build makes no symbolic links
  Write("outside/Directory.Packages.props", props);
  // A link cannot be created over an existing file, so the real one goes first.
  fs::remove("proj/Directory.Packages.props");
  fs::create_symlink(dir_ / "outside/Directory.Packages.props", "proj/Directory.Packages.props");
  // The Maven version survives because proj/pom.xml is still a real file inside the folder walked;
  // Serilog alone loses its version.
  EXPECT_EQ(Run({"proj"}, true),
            (std::vector<std::string>{"maven:org.slf4j:slf4j-api [proj/api/pom.xml] [2.0.9]",
                                      "nuget:Serilog [proj/src/App/App.csproj] []"}));
#endif
  // Where links are made this removes the link and not its target; on Windows it removes the file
  // written at the start.
  fs::remove("proj/Directory.Packages.props");
  fs::create_directories("proj/Directory.Packages.props");
  // Moved aside to free the name for a folder.
  fs::rename("proj/pom.xml", "proj/parent.xml");
  fs::create_directories("proj/pom.xml");
  // A file above that is missing or outside merely costs the version; one that exists but cannot
  // be read costs the whole project file.
  EXPECT_EQ(Run({"proj"}, true),
            (std::vector<std::string>{
                "skipped proj/api/pom.xml: cannot read proj/pom.xml: not a regular file",
                "skipped proj/src/App/App.csproj: cannot read proj/Directory.Packages.props: not "
                "a regular file"}));
}

// An undefined property in a version leaves the package listed, but in a group id there is no name
// to list it by, so the dependency is dropped with a warning.
TEST_F(CollectTest, WarnsOfDependenciesLeftOut) {
  Write("pom.xml",
        "<project><dependencies><dependency><groupId>${nope}</groupId><artifactId>x</artifactId>"
        "</dependency></dependencies></project>");
  // Lacks the closing project tag, so parsing fails at the end of its 115 characters, after the
  // dependency that would have caused a second warning.
  Write("a/pom.xml",
        "<project><dependencies><dependency><groupId>${nope}</groupId>"
        "<artifactId>y</artifactId></dependency></dependencies>");
  // A file left out says nothing of its dependencies.
  EXPECT_EQ(Run({"."}, true), std::vector<std::string>{
                                  "skipped a/pom.xml: line 1, column 115: invalid XML: Start-end "
                                  "tags mismatch"});
  EXPECT_EQ(warnings_, std::vector<std::string>{
                           "pom.xml: left out \"${nope}:x\": property \"nope\" is not defined"});
}
#endif

TEST_F(CollectTest, ReportsBadInput) {
  Write("go.mod", "require (\n");
  Write("notes.txt", "x\n");
  // The one dependency file lies a level down, where a walk that is not recursive does not look,
  // so the folder counts as having none.
  fs::create_directories("empty/sub");
  Write("empty/sub/go.mod", "require example.com/a v1\n");
  // This text has to change together with the list in the error messages. It names the XML kinds
  // whether or not ORVEX_DEPS_XML is defined, as this test is built either way.
  const std::string known =
      " (known: package-lock.json, npm-shrinkwrap.json, yarn.lock, pnpm-lock.yaml, go.mod, "
      "requirements.txt, requirements-*.txt, requirements_*.txt, *-requirements.txt, "
      "*_requirements.txt, requirements*.in, requirements/*.txt, Pipfile.lock, poetry.lock, "
      "uv.lock, pom.xml, gradle.lockfile, packages.lock.json, packages.config, *.csproj, bom.json, "
      "*.cdx.json, bom.xml, *.cdx.xml, *.spdx.json, *.spdx)";
  struct Case {
    std::vector<std::string> paths;
    std::string error;
  };
  // In the last case both files are bad, and the error is about notes.txt although go.mod comes
  // first: the kinds of the paths are checked before go.mod is parsed.
  for (const Case& c : std::vector<Case>{
           {{"go.mod"}, "go.mod: line 1: the require block is not closed with \")\""},
           {{"notes.txt"}, "notes.txt: not a dependency file of a known kind" + known},
           {{"missing.lock"}, "cannot read missing.lock: No such file or directory"},
           {{"empty"}, "no dependency file of a known kind in empty" + known},
           // A wrong path is reported before any file is read.
           {{"go.mod", "notes.txt"}, "notes.txt: not a dependency file of a known kind" + known},
       }) {
    EXPECT_EQ(Run(c.paths), std::vector<std::string>{"error: " + c.error}) << c.paths[0];
  }
}

}  // namespace
}  // namespace orvex::pkg::deps
