/*
 * Checks the pretty form of the releases output and the actor id cell it relies on. The cases
 * cover an empty list, answers whose fields have the wrong kind, and ids that are absent, zero or
 * negative.
 */
#include "pkg/repo/releases.h"

#include <gtest/gtest.h>

#include "platform/json/testing.h"
#include "platform/output/form.h"

namespace orvex::pkg::repo {
namespace {

using platform::json::Value;
using platform::json::testing::ParseOrFail;
using platform::json::testing::PrintToString;

// Always uses the pretty form, since that is the one that decodes the records and draws the
// tables.
platform::json::testing::Printed Print(const char* answer) {
  return PrintToString([&](platform::output::Writer& out) {
    return OutputReleaseResults(platform::output::FormOf("pretty"), ParseOrFail(answer), "7", out);
  });
}

// An empty list is a success: the count line says 0 and both tables keep their header and borders.
TEST(ReleaseOutput, EmptyListDrawsBothHeaders) {
  auto printed = Print("[]");
  EXPECT_FALSE(printed.status);
  EXPECT_EQ(printed.text,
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

// The expected message starts with the path to the bad field: the list index, then the member
// names down to it, as in "[0].Author.ID".
TEST(ReleaseOutput, AnyFieldOfTheWrongKindFailsBeforePrinting) {
  // IsDraft and UpdatedAt appear in no table but must still be checked. In the last case the empty
  // object decodes without error, so the message names index 1.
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
    auto printed = Print(c.answer);
    ASSERT_TRUE(printed.status) << c.answer;
    EXPECT_EQ(printed.status->message(), c.error);
    EXPECT_EQ(printed.text, "");
  }
}

TEST(ActorIdCell, DecimalOrPlaceholder) {
  Actor actor;
  EXPECT_EQ(IdCell(actor), "-");
  // Zero is a real id and must not be taken for an absent one.
  actor.ID = 0;
  EXPECT_EQ(IdCell(actor), "0");
  actor.ID = -42;
  EXPECT_EQ(IdCell(actor), "-42");
}

}  // namespace
}  // namespace orvex::pkg::repo
