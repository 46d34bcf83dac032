#include "pkg/repo/releases.h"

#include <gtest/gtest.h>

#include "platform/json/parse.h"

namespace orvex::pkg::repo {
namespace {

using platform::json::Value;

Value Parse(const char* text) {
  auto v = platform::json::Parse(text);
  EXPECT_TRUE(v.ok()) << text;
  return v.ok() ? *v : Value();
}

TEST(ReleaseOutput, EmptyListDrawsBothHeaders) {
  platform::output::StringWriter out;
  EXPECT_FALSE(OutputReleaseResults({"u", 0, "t", "pretty"}, Parse("[]"), "7", out));
  EXPECT_EQ(out.text(),
            "Found 0 releases for repo 7:\n"
            "+------+-----+----------------+-----+------------+-----------+-------------+-----"
            "---------+----------------+\n"
            "| NAME | TAG | PUBLISHED DATE | URL | COMMIT SHA | AUTHOR ID | AUTHOR NAME | COMM"
            "ITTER ID | COMMITTER NAME |\n"
            "+------+-----+----------------+-----+------------+-----------+-------------+-----"
            "---------+----------------+\n"
            "+------+-----+----------------+-----+------------+-----------+-------------+-----"
            "---------+----------------+\n"
            "+-----+-------------+\n"
            "| TAG | DESCRIPTION |\n"
            "+-----+-------------+\n"
            "+-----+-------------+\n");
}

TEST(ReleaseOutput, AnyFieldOfTheWrongKindFailsBeforePrinting) {
  const struct {
    const char* answer;
    const char* error;
  } cases[] = {
      {R"([{"Author": {"ID": 1.5}}])", "[0].Author.ID: 1.5 is not a whole number"},
      {R"([{"IsDraft": "no"}])", "[0].IsDraft: want a boolean, got a string"},
      {R"([{"Committer": "octocat"}])", "[0].Committer: want an object, got a string"},
      {R"([{}, {"UpdatedAt": 5}])",
       "[1].UpdatedAt: want an RFC 3339 date-time string, got a number"},
  };
  for (const auto& c : cases) {
    platform::output::StringWriter out;
    Status failed = OutputReleaseResults({"u", 0, "t", "pretty"}, Parse(c.answer), "7", out);
    ASSERT_TRUE(failed) << c.answer;
    EXPECT_EQ(failed->message(), c.error);
    EXPECT_EQ(out.text(), "");
  }
}

TEST(ActorIdCell, DecimalOrPlaceholder) {
  Actor actor;
  EXPECT_EQ(IdCell(actor), "-");
  actor.ID = 0;
  EXPECT_EQ(IdCell(actor), "0");
  actor.ID = -42;
  EXPECT_EQ(IdCell(actor), "-42");
}

}  // namespace
}  // namespace orvex::pkg::repo
