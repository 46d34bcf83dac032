/*
 * Checks CheckPackageLine from both sides: texts it must accept, up to the longest allowed, and
 * texts it must refuse, each with the full error message, which also fixes how unprintable
 * characters are quoted.
 */
#include "pkg/deps/package_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvex::pkg::deps {
namespace {

TEST(PackageLine, TakesWhatAListFileReadsBackAsItself) {
  // "npm:" takes 4 bytes, so this is exactly 65535 bytes, the last length that passes.
  const std::string longest = "npm:" + std::string(kMaxPackageLineBytes - 4, 'a');
  for (const std::string& package : std::vector<std::string>{
           "npm:left-pad",
           "npm:@types/node",
           "maven:org.slf4j:slf4j-api",
           "go:example.com/caf\xc3\xa9",  // non-ASCII letters
           "pypi:a b",                    // white space inside the name
           "nuget:\xe2\x80\x8b"
           "x",  // a zero-width space is not white space
           longest,
       }) {
    const Status got = CheckPackageLine(package);
    // An empty Status means success. The message is only evaluated when the check fails, so the
    // empty value is never dereferenced.
    EXPECT_FALSE(got.has_value()) << got->message();
  }
}

TEST(PackageLine, RefusesWhatWouldNotBeOnePackageOnOneLine) {
  struct Case {
    std::string package;
    std::string error;
  };
  // One byte over the limit, 65536 in all.
  const std::string tooLong = "npm:" + std::string(kMaxPackageLineBytes - 3, 'a');
  // A long text is shown by its start, cut between characters.
  const std::string tooLongAccented =
      "npm:" + std::string(59, 'a') + "\xc3\xa9" + std::string(kMaxPackageLineBytes, 'b');
  // Literals are split after an escape such as "\xa8" because a following 'b' would be read as
  // another hex digit. The text with a NUL is given its length of 7, or it would end at the NUL.
  // The bytes ed a0 80 encode a surrogate, which UTF-8 forbids. Of the two long texts the first is
  // cut at exactly 64 bytes; in the second, "npm:" and 59 letters make 63 bytes and the two-byte
  // letter would end at 65, so it is dropped whole.
  for (const Case& c : std::vector<Case>{
           {"npm:x\npypi:evil-pkg",
            R"("npm:x\npypi:evil-pkg" is not a package: its name holds a line break)"},
           {"npm:x\r", R"("npm:x\r" is not a package: its name holds a line break)"},
           {"npm:a\xe2\x80\xa8"
            "b",
            R"("npm:a\u2028b" is not a package: its name holds a line break)"},
           {"npm:a\xc2\x85"
            "b",
            R"("npm:a\u0085b" is not a package: its name holds a line break)"},
           {std::string("npm:a\0b", 7),
            R"("npm:a\x00b" is not a package: its name holds a control character)"},
           {"npm:a\x1b[2Jb",
            R"("npm:a\x1b[2Jb" is not a package: its name holds a control character)"},
           {"npm:a\x7f", R"("npm:a\x7f" is not a package: its name holds a control character)"},
           {"npm:a\tb", R"("npm:a\tb" is not a package: its name holds a control character)"},
           {"npm:a\xff", R"("npm:a\xff" is not a package: its name is not valid UTF-8)"},
           {"npm:a\xed\xa0\x80",
            R"("npm:a\xed\xa0\x80" is not a package: its name is not valid UTF-8)"},
           {"npm: x", R"("npm: x" is not a package: its name begins or ends with white space)"},
           {"pypi:x\xc2\xa0",
            R"("pypi:x\u00a0" is not a package: its name begins or ends with white space)"},
           {"npm:\xe3\x80\x80x",
            R"("npm:\u3000x" is not a package: its name begins or ends with white space)"},
           {"npm:", R"("npm:" is not a package: its name is empty)"},
           {"left-pad", R"("left-pad" is not a package: it names no system)"},
           {":left-pad", R"(":left-pad" is not a package: it names no system)"},
           {tooLong, "\"npm:" + std::string(60, 'a') + "\"... (65536 bytes) is not a package: " +
                         "it is longer than a list file's line may be (65535 bytes)"},
           {tooLongAccented, "\"npm:" + std::string(59, 'a') + "\"... (" +
                                 std::to_string(tooLongAccented.size()) +
                                 " bytes) is not a package: it is longer than a list file's "
                                 "line may be (65535 bytes)"},
       }) {
    const Status got = CheckPackageLine(c.package);
    // An assertion and not an expectation, since the next line reads the error and needs it to be
    // there.
    ASSERT_NE(got, std::nullopt) << c.error;
    EXPECT_EQ(got->message(), c.error);
  }
}

}  // namespace
}  // namespace orvex::pkg::deps
