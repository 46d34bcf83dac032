/*
 * Runs ReadRequirements over whole files given as strings and compares the packages, versions,
 * includes, constraints, notes and error messages it returns. The first test passes a table of
 * cases to ExpectReads: the input, the packages expected and, for a faulty file, the error. The
 * next two call the reader directly, because they look at the lists beside the entries. The last
 * one checks the name normalization that the reader applies to its entries.
 */
#include "pkg/deps/readers.h"
#include "pkg/deps/testing.h"

namespace orvex::pkg::deps {
namespace {

TEST(Requirements, ReadsRequirements) {
  ExpectReads(
      ReadRequirements,
      {
          {"pins, ranges, extras, markers, hashes, continuations, options, URLs and paths",
           "# the service\n"
           "Requests[socks]==2.31.0 ; python_version >= \"3.8\"\n"
           "urllib3>=1.21.1,<3\n"
           "Django_REST.framework == 3.14.0  # pinned\n"
           "certifi==2023.7.22 \\\n"
           "    --hash=sha256:539cc1d13202e33ca466e88b2807e29f4c13049d6d87031a3c110744495cb082 \\\n"
           "    --hash=sha256:92d6037539857d8206b8f6ae472e8b77db8058fec5937a1ef3f54304089edbb9\n"
           "--index-url https://pypi.example/simple\n"
           "-e git+https://github.com/example/thing.git#egg=thing\n"
           "https://example.com/archive/pkg-1.0.tar.gz\n"
           "./local/package\n"
           "pkg-from-url @ https://example.com/pkg-1.0.whl\n"
           "idna\n"
           "charset_normalizer===3.3.0\n"
           "typing-extensions (==4.8.0)\n",
           {"pypi:requests 2.31.0", "pypi:urllib3", "pypi:django-rest-framework 3.14.0",
            "pypi:certifi 2023.7.22", "pypi:idna", "pypi:charset-normalizer 3.3.0",
            "pypi:typing-extensions 4.8.0"}},
          {"nothing but comments", "# nothing\n\n   # still nothing\n", {}},
          {"unclosed extras",
           "requests[socks==2.31.0\n",
           {},
           "line 1: the extras lack their \"]\""},
          {"no name", "idna\n==1.0\n", {}, "line 2: expected a package name"},
      });
}

TEST(Requirements, NamesIncludedFiles) {
  // The -r and -c values may follow a space, an "=" or, as in "-rsub/other.txt", nothing at all.
  // The --no-binary line is passed over without a note.
  auto got = ReadRequirements(
      "-r base.txt\n--requirement=dev.txt\n-c constraints.txt\n--constraint more.txt\n"
      "-rsub/other.txt\n--no-binary :all:\nflask\n");
  ASSERT_TRUE(got.ok()) << got.error().message();
  EXPECT_EQ(got->includes, (std::vector<std::string>{"base.txt", "dev.txt", "sub/other.txt"}));
  EXPECT_EQ(got->constraints, (std::vector<std::string>{"constraints.txt", "more.txt"}));
  EXPECT_EQ(Shown(*got), std::vector<std::string>{"pypi:flask"});
}

TEST(Requirements, NamesWhatItLeavesOut) {
  auto got = ReadRequirements(
      "-e git+https://github.com/example/thing.git#egg=thing\n"
      "--editable=./local/package\n"
      "https://example.com/archive/pkg-1.0.tar.gz --hash=sha256:00\n"
      "./dist/pkg-1.0-py3-none-any.whl\n"
      "pkg-1.0-py3-none-any.whl ; python_version >= \"3.8\"\n"
      "sub/folder\n"
      "pkg-from-url @ https://example.com/pkg-1.0.whl\n"
      "--index-url https://pypi.example/simple\n"
      "zope.tar-ball==1.0\n");
  ASSERT_TRUE(got.ok()) << got.error().message();
  EXPECT_EQ(got->notes,
            (std::vector<std::string>{
                "line 1: \"git+https://github.com/example/thing.git#egg=thing\" is not a package "
                "of the index",
                "line 2: \"./local/package\" is not a package of the index",
                "line 3: \"https://example.com/archive/pkg-1.0.tar.gz\" is not a package of the "
                "index",
                "line 4: \"./dist/pkg-1.0-py3-none-any.whl\" is not a package of the index",
                "line 5: \"pkg-1.0-py3-none-any.whl\" is not a package of the index",
                "line 6: \"sub/folder\" is not a package of the index",
                "line 7: pkg-from-url comes from \"https://example.com/pkg-1.0.whl\", not from the "
                "index"}));
  // Archive endings count at the end of the word alone, so the ".tar" inside "zope.tar-ball==1.0"
  // does not turn it into a file.
  EXPECT_EQ(Shown(*got), std::vector<std::string>{"pypi:zope-tar-ball 1.0"});
}

TEST(Requirements, NormalizesNamesAsTheIndex) {
  // Letters become lower case and a run of '-', '_' and '.' becomes one '-', so "-._" gives a
  // single dash.
  for (const auto& [in, out] :
       std::vector<std::pair<std::string, std::string>>{{"Requests", "requests"},
                                                        {"zope.interface", "zope-interface"},
                                                        {"Foo__Bar-._baz", "foo-bar-baz"},
                                                        {"a", "a"}}) {
    EXPECT_EQ(NormalizePypiName(in), out) << in;
  }
}

}  // namespace
}  // namespace orvex::pkg::deps
