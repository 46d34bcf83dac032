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
  auto got = ReadRequirements(
      "-r base.txt\n--requirement=dev.txt\n-c constraints.txt\n--constraint more.txt\n"
      "-rsub/other.txt\n--no-binary :all:\nflask\n");
  ASSERT_TRUE(got.ok()) << got.error().message();
  EXPECT_EQ(got->includes, (std::vector<std::string>{"base.txt", "dev.txt", "constraints.txt",
                                                     "more.txt", "sub/other.txt"}));
  EXPECT_EQ(Shown(*got), std::vector<std::string>{"pypi:flask"});
}

TEST(Requirements, NormalizesNamesAsTheIndex) {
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
