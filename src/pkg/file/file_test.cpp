/*
 * Tests ReadLineFromFile on real files in a temporary folder. Each test writes its input through
 * the fixture, reads it back and compares the entries and the error text. The fixture also
 * collects log output in a string, so tests can check that nothing was logged. Some tests change
 * the process's current directory, which the fixture restores afterwards.
 */
#include "pkg/file/file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/fs/open.h"
#include "platform/fs/testing.h"

namespace orvex::pkg::file {
namespace {

using Lines = std::vector<std::string>;

// Gives each test its own folder and a context whose logger writes to log_. The order of the
// members matters: ctx_ is declared after log_ and so destroyed before it, and folder_ goes last.
class ReadLineFromFileTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    // Saved before a test can change it, so that TearDown can leave the temporary folder before
    // folder_ is destroyed.
    cwd_ = std::filesystem::current_path();
    logging::Logger::Options options;
    options.threshold = logging::Level::Trace;
    options.sink = [this](std::string_view line) {
      log_ += line;
      return true;
    };
    ctx_.log = std::make_shared<logging::Logger>(options);
  }
  void TearDown() override { std::filesystem::current_path(cwd_); }

  // The file's path as the program cleans it.
  std::string Write(const std::string& name, const std::string& content) {
    // The stream is a temporary that closes at the end of this statement, so the content is
    // written before the path is returned. Binary mode keeps "\r\n" and "\n" as the test gave them
    // on every system.
    std::ofstream(folder_.path() / name, std::ios::binary) << content;
    return platform::fs::Utf8FromPath(folder_.path() / name);
  }

  platform::fs::testing::TempFolder folder_{"orvex-file-"};
  std::filesystem::path cwd_;
  std::string log_;
  config::Context ctx_;
};

TEST_F(ReadLineFromFileTest, SplitsAndTrimsLines) {
  // Exactly at the limit: the line feed after it is not counted, but a carriage return is, which
  // is why that case uses one 'y' fewer.
  const std::string longest(kMaxLineBytes, 'x');
  struct Case {
    const char* name;
    std::string content;
    Lines want;
  } cases[] = {
      {"empty file", "", {}},
      {"crlf lines and a blank one", "a\r\n\r\n  b  \r\n", {"a", "", "b"}},
      {"no line end after the last line", "one\ntwo", {"one", "two"}},
      {"final line end gives no extra entry", "one\ntwo\n", {"one", "two"}},
      {"a lone line feed is one empty entry", "\n", {""}},
      {"white space only lines are empty entries", " \t\n\u00a0\u3000\n", {"", ""}},
      {"inner spaces stay", "  go:github.com/a b  \n", {"go:github.com/a b"}},
      {"duplicates are kept", "x\nx\n", {"x", "x"}},
      {"byte-order mark stays", "\xef\xbb\xbfgo:a\n", {"\xef\xbb\xbfgo:a"}},
      {"carriage return without line feed ends the file", "a\r", {"a"}},
      {"bytes are not decoded", "\xff\xfe\n", {"\xff\xfe"}},
      {"longest line with a line end", longest + "\nz\n", {longest, "z"}},
      {"longest line without a line end", "z\n" + longest, {"z", longest}},
      {"longest line including its carriage return",
       std::string(kMaxLineBytes - 1, 'y') + "\r\n",
       {std::string(kMaxLineBytes - 1, 'y')}},
  };
  for (const auto& c : cases) {
    // Every case reuses one name; opening the stream truncates what the case before it wrote.
    LinesResult got = ReadLineFromFile(ctx_, Write("list.txt", c.content));
    // The streamed message is evaluated only when the expectation fails, that is, when there is an
    // error to dereference.
    EXPECT_FALSE(got.error.has_value()) << c.name << ": " << got.error->message();
    EXPECT_EQ(got.lines, c.want) << c.name;
  }
  EXPECT_EQ(log_, "");
}

TEST_F(ReadLineFromFileTest, LinesAcrossReadChunksAreWhole) {
  std::string content;
  Lines want;
  // The lines come to 618890 bytes, which takes at least ten reads of 64 KiB, so chunks can end in
  // the middle of a line or between "\r" and "\n".
  for (int i = 0; i < 30000; ++i) {
    std::string line = "pypi:package-" + std::to_string(i);
    content += " " + line + "\r\n";
    want.push_back(line);
  }
  LinesResult got = ReadLineFromFile(ctx_, Write("many.txt", content));
  EXPECT_FALSE(got.error.has_value());
  EXPECT_EQ(got.lines, want);
}

TEST_F(ReadLineFromFileTest, LineOverTheLimitFailsWithTheLinesBefore) {
  // One byte over the limit, the smallest line that must fail.
  const std::string over(kMaxLineBytes + 1, 'x');
  struct Case {
    const char* name;
    std::string content;
    Lines wantBefore;
    int lineNumber;
  } cases[] = {
      {"with a line end", "a\nb\n" + over + "\nc\n", {"a", "b"}, 3},
      {"as the last line", "a\n" + over, {"a"}, 2},
      {"carriage return included", std::string(kMaxLineBytes, 'y') + "\r\n", {}, 1},
      {"far over the limit", std::string(300000, 'z'), {}, 1},
  };
  for (const auto& c : cases) {
    std::string path = Write("long.txt", c.content);
    LinesResult got = ReadLineFromFile(ctx_, path);
    ASSERT_TRUE(got.error.has_value()) << c.name;
    EXPECT_EQ(got.error->message(), "read " + path + ": line " + std::to_string(c.lineNumber) +
                                        " is longer than 65535 bytes")
        << c.name;
    EXPECT_EQ(got.lines, c.wantBefore) << c.name;
  }
}

TEST_F(ReadLineFromFileTest, OpenAndReadFailuresNameTheCleanedPath) {
  ASSERT_TRUE(std::filesystem::create_directory(folder_.path() / "sub"));
  // The cases use relative paths, so the expected messages need not contain the temporary folder's
  // name.
  std::filesystem::current_path(folder_.path());
  // Windows refuses to open a folder as a file; elsewhere it is opened and cannot be read.
#ifdef _WIN32
  const auto folder = [](const std::string& path) {
    return "open " + path + ": Permission denied";
  };
#else
  const auto folder = [](const std::string& path) { return "read " + path + ": Is a directory"; };
#endif
  struct Case {
    const char* path;
    std::string want;
  } cases[] = {
      {"missing.txt", "open missing.txt: No such file or directory"},
      {"./sub//../missing.txt", "open missing.txt: No such file or directory"},
      {"sub", folder("sub")},
      {"", folder(".")},
      {"sub/./", folder("sub")},
  };
  // The empty path cleans to ".", the current folder, so it fails just as a folder does.
  // "./sub//../missing.txt" loses "sub" to the ".." and is reported as "missing.txt".
  for (const auto& c : cases) {
    LinesResult got = ReadLineFromFile(ctx_, c.path);
    ASSERT_TRUE(got.error.has_value()) << c.path;
    EXPECT_EQ(got.error->message(), c.want);
    EXPECT_TRUE(got.lines.empty());
  }
  EXPECT_EQ(log_, "");  // nothing is logged for open or read failures
}

TEST_F(ReadLineFromFileTest, RelativePathIsTakenFromTheCurrentDirectory) {
  // The returned path is ignored on purpose: the file is then found only through the current
  // directory.
  Write("rel.txt", "npm:left-pad\n");
  std::filesystem::current_path(folder_.path());
  LinesResult got = ReadLineFromFile(ctx_, "./rel.txt");
  EXPECT_FALSE(got.error.has_value());
  EXPECT_EQ(got.lines, Lines{"npm:left-pad"});
}

}  // namespace
}  // namespace orvex::pkg::file
