#include "pkg/deps/readers.h"
#include "pkg/deps/testing.h"

namespace orvex::pkg::deps {
namespace {

TEST(GoMod, ReadsRequirements) {
  ExpectReads(
      ReadGoMod,
      {
          {"blocks, comments, indirect ones and single lines; replace and exclude targets left out",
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
           {"go:github.com/google/uuid v1.6.0", "go:golang.org/x/net v0.24.0",
            "go:github.com/pkg/errors v0.9.1", "go:example.com/quoted v1.0.0"}},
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

}  // namespace
}  // namespace orvex::pkg::deps
