/*
 * Runs ReadGoMod on short go.mod texts. A table checks the modules listed after replacements, or
 * the error with its line; a separate test checks the notes that say what took a module's place.
 */
#include "pkg/deps/readers.h"
#include "pkg/deps/testing.h"

namespace orvex::pkg::deps {
namespace {

// Entries keep the order of the requirements, so in the first case the fork of
// github.com/pkg/errors stands where the original was required. golang.org/x/net drops out because
// a folder replaces it, and the excluded golang.org/x/text is never an entry.
TEST(GoMod, ReadsRequirements) {
  ExpectReads(
      ReadGoMod,
      {
          {"blocks, comments, indirect ones and single lines; replacements built instead",
           "module example.com/app\n"
           "\n"
           "go 1.22\n"
           "\n"
           "require (\n"
           "\tgithub.com/google/uuid v1.6.0 // the ids\n"
           "\t// a whole comment line\n"
           "\tgolang.org/x/net v0.24.0 // indirect\n"
           ")\n"
           "\n"
           "require github.com/pkg/errors v0.9.1\n"
           "require \"example.com/quoted\" v1.0.0\n"
           "\n"
           "replace github.com/pkg/errors => github.com/fork/errors v0.9.2\n"
           "replace (\n"
           "\tgolang.org/x/net => ../net\n"
           ")\n"
           "exclude golang.org/x/text v0.3.0\n",
           {"go:github.com/google/uuid v1.6.0", "go:github.com/fork/errors v0.9.2",
            "go:example.com/quoted v1.0.0"}},
          {"a replacement for one version only, and one standing before its requirement",
           "replace example.com/a v1.0.0 => example.com/a-fork v1.0.1\n"
           "replace example.com/b v1.0.0 => example.com/b-fork v1.0.1\n"
           "replace (\n"
           "\texample.com/c => \"example.com/c-fork\" v2.0.0 // quoted\n"
           "\texample.com/d v0.1.0 => ./d\n"
           "\texample.com/e => /abs/e\n"
           "\texample.com/f => C:\\src\\f\n"
           ")\n"
           "require (\n"
           "\texample.com/a v1.0.0\n"
           "\texample.com/b v2.0.0\n"
           "\texample.com/c v1.0.0\n"
           "\texample.com/d v0.1.0\n"
           "\texample.com/e v1.0.0\n"
           "\texample.com/f v1.0.0\n"
           ")\n",
           {"go:example.com/a-fork v1.0.1", "go:example.com/b v2.0.0",
            "go:example.com/c-fork v2.0.0"}},
          {"a replacement by a module without its version",
           "replace example.com/a => example.com/b\n",
           {},
           "line 1: a replacement is a module path, \"=>\" and a module path and version, or a "
           "folder"},
          {"a replacement by a folder with a version",
           "replace (\n\texample.com/a => ../a v1.0.0\n)\n",
           {},
           "line 2: a replacement is a module path, \"=>\" and a module path and version, or a "
           "folder"},
          {"a replacement without its arrow",
           "replace example.com/a example.com/b v1.0.0\n",
           {},
           "line 1: a replacement is a module path, \"=>\" and a module path and version, or a "
           "folder"},
          {"no requirements", "module example.com/app\n\ngo 1.22\n", {}},
          {"carriage returns",
           "require (\r\n\tgithub.com/a/b v1.0.0\r\n)\r\n",
           {"go:github.com/a/b v1.0.0"}},
          {"an unclosed block",
           "module m\n\nrequire (\n\tgithub.com/a/b v1.0.0\n",
           {},
           "line 3: the require block is not closed with \")\""},
          {"a stray closing parenthesis", "module m\n)\n", {}, "line 2: unexpected \")\""},
          {"a requirement without a version",
           "require github.com/a/b\n",
           {},
           "line 1: a requirement is a module path and a version"},
          {"an unterminated quote",
           "require (\n\t\"github.com/a/b v1.0.0\n)\n",
           {},
           "line 2: unterminated quoted text"},
      });
}

// Both kinds of replacement leave a note, though only the one by a module leaves an entry. Notes
// follow the order of the requirements, whatever the order of the replace lines, and the folder is
// quoted while the module is not.
TEST(GoMod, SaysWhatReplacesAModule) {
  auto got = ReadGoMod(
      "require (\n\texample.com/a v1.0.0\n\texample.com/b v1.0.0\n)\n"
      "replace example.com/a => example.com/a-fork v1.0.1\n"
      "replace example.com/b => ../b\n");
  // The reading is dereferenced next, so a failure has to end the test here.
  ASSERT_TRUE(got.ok()) << got.error().message();
  EXPECT_EQ(got->notes,
            (std::vector<std::string>{"example.com/a is replaced by example.com/a-fork v1.0.1",
                                      "example.com/b is replaced by the folder \"../b\""}));
}

}  // namespace
}  // namespace orvex::pkg::deps
