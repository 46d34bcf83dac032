#include "cmd/get/bulk.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "platform/format/quote.h"
#include "platform/fs/testing.h"

namespace orvex::cmd::get {
namespace {

using platform::json::Value;

class BulkTest : public testing::Test {
 protected:
  void SetUp() override {
    pkg::logging::Logger::Options options;
    // The log goes into a string, so a test can compare the exact error line.
    options.sink = [this](std::string_view line) {
      log_ += line;
      return true;
    };
    ctx_.log = std::make_shared<pkg::logging::Logger>(options);
    ctx_.out = &out_;
    ASSERT_FALSE(folder_.path().empty());
    path_ = platform::fs::Utf8FromPath(folder_.path() / "list.txt");
    std::ofstream(path_) << "1\n2\n3\n";
  }

  // Answers each line with its number; `failAt` fails that line.
  PerLineQuery Query(const std::string& failAt) {
    PerLineQuery q;
    q.failMessage = "failed to read repositories file";
    q.request = [this, failAt](const std::string& line) -> Result<Value> {
      requested_.push_back(line);
      if (line == failAt) return Error("failed to get releases: boom");
      return line == "2" ? Value() : Value(Value::List{Value(std::stod(line))});
    };
    q.printPretty = [this](const Value& answer, const std::string& line) -> Status {
      out_.Write(line + (answer.is_null() ? " none\n" : " found\n"));
      return std::nullopt;
    };
    return q;
  }

  // The run record with the given output form.
  const pkg::config::Context& Run(const std::string& format) {
    // Both the configuration and the form are set, because RunPerLine picks its output by ctx.form
    // and not by the configured text.
    ctx_.config = std::make_shared<const pkg::config::OrvexConfig>(
        pkg::config::OrvexConfig{"u", 0, "t", format});
    ctx_.form = platform::output::FormOf(format);
    return ctx_;
  }

  platform::fs::testing::TempFolder folder_{"orvex-bulk-"};
  pkg::config::Context ctx_;
  std::string path_, log_;
  std::vector<std::string> requested_;
  platform::output::StringWriter out_;
};

TEST_F(BulkTest, PrettyFormPrintsEachLineAsItArrives) {
  EXPECT_FALSE(RunPerLine(Run("pretty"), path_, Query("")));
  EXPECT_EQ(out_.text(), "1 found\n2 none\n3 found\n");
}

TEST_F(BulkTest, JsonFormGathersOneElementPerLine) {
  EXPECT_FALSE(RunPerLine(Run("json"), path_, Query("")));
  EXPECT_EQ(out_.text(), "[\n  [\n    1\n  ],\n  null,\n  [\n    3\n  ]\n]\n");
}

TEST_F(BulkTest, EmptyListPrintsNullInJsonAndNothingPretty) {
  // Opening the file for writing truncates it, which replaces the three lines from SetUp with an
  // empty list.
  std::ofstream(path_) << "";
  EXPECT_FALSE(RunPerLine(Run("pretty"), path_, Query("")));
  EXPECT_EQ(out_.text(), "");
  EXPECT_FALSE(RunPerLine(Run("json"), path_, Query("")));
  EXPECT_EQ(out_.text(), "null\n");
  // Covers both runs above, as requested_ is not cleared between them.
  EXPECT_TRUE(requested_.empty());
}

TEST_F(BulkTest, StopsAtTheFirstFailure) {
  for (const char* format : {"pretty", "json"}) {
    // Both forms share one fixture, so the record and the output are reset or the second pass
    // would see the first one's.
    requested_.clear();
    out_ = platform::output::StringWriter();
    auto failed = RunPerLine(Run(format), path_, Query("2"));
    ASSERT_TRUE(failed) << format;
    EXPECT_EQ(failed->message(), "failed to get releases: boom");
    EXPECT_EQ(requested_, (std::vector<std::string>{"1", "2"})) << format;
    // What was printed before the failure stays; the JSON form printed nothing yet.
    EXPECT_EQ(out_.text(), std::string(format) == "json" ? "" : "1 found\n") << format;
  }
}

TEST_F(BulkTest, UnreadableListIsLoggedAndReturned) {
  auto failed = RunPerLine(Run("pretty"), path_ + ".missing", Query(""));
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->message(), "open " + path_ + ".missing: No such file or directory");
  // The log line carries the caller's message and the quoted error, while the returned error stays
  // without that message.
  EXPECT_EQ(log_, "ERROR failed to read repositories file [error=" +
                      platform::format::Quote(failed->message()) + "]\n");
  EXPECT_TRUE(requested_.empty());
}

TEST_F(BulkTest, ParseAllLinesStopsAtTheFirstMalformedLine) {
  auto parse = [](const std::string& line) -> Result<int> {
    if (line == "2") return Error("bad line " + line);
    return std::stoi(line);
  };
  auto failed = ParseAllLines<int>(ctx_, path_, "failed to read packages file", parse);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message(), "bad line 2");

  std::ofstream(path_) << "4\n5\n";
  auto parsed = ParseAllLines<int>(ctx_, path_, "failed to read packages file", parse);
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(*parsed, (std::vector<int>{4, 5}));
}

}  // namespace
}  // namespace orvex::cmd::get
