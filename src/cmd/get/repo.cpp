/*
 * Builds the commit-count command, which takes one repository id and three optional text flags.
 * The check rejects anything but a single integer before the action runs. The action then passes
 * the id and the flag values to the request and hands the answer to the renderer. The flag values
 * travel in an options record that NewQueryCmd fills before the check.
 */
#include "cmd/get/repo.h"

#include "pkg/repo/get.h"
#include "pkg/repo/repo.h"
#include "platform/format/quote.h"

namespace orvex::cmd::get {

namespace {

// The flags of the commit-count query, sent to the service as typed.
struct CommitCountOptions {
  // Empty when the flag was not given, as are the two dates below.
  std::string limit;
  std::string startDate;
  std::string endDate;
};

// Exactly one argument, a decimal integer in the signed 64-bit range.
Status validateCommitCountArgs(const platform::cli::Command& cmd, const Args& args) {
  // Has to come before the integer test, which reads args.front() and needs at least one argument.
  if (auto failed = CheckSingleArgument(
          cmd, args, "repository id",
          {"orvex get commit-count 52589524", "orvex get commit-count 52589524 --limit 200",
           "orvex get commit-count 52589524 --start-date 2025-01-01T00:00:00 --end-date "
           "2025-12-31T23:59:59"})) {
    return failed;
  }
  // The parsed number is used for the test alone; the request later receives the argument's
  // original text. "abc" fails here with its quoted text in the message.
  if (!pkg::repo::ParseDecimalInt(args.front())) {
    return Error("repo id must be an integer, got " + platform::format::Quote(args.front()));
  }
  return std::nullopt;
}

Status processCommitCountSingleRepo(const Context& ctx, const std::string& repoID,
                                    const CommitCountOptions& options) {
  auto counts =
      pkg::repo::GetRepoCommitCount(ctx, repoID, options.limit, options.startDate, options.endDate);
  if (!counts.ok()) return counts.error();
  return pkg::repo::OutputCommitCountResults(ctx.form, std::move(counts).value(), repoID,
                                             ctx.output());
}

}  // namespace

std::unique_ptr<platform::cli::Command> NewCommitCountCmd(const Context& ctx) {
  Query<CommitCountOptions> q;
  q.use = "commit-count [github_repo_id]";
  q.shortText = "get commit count for a repository over time";
  q.longText =
      "Fetch commit counts for a GitHub repository id, optionally constrained by time range and "
      "max results.\n\nTime format must be: YYYY-MM-DDTHH:MM:SS (example: 2025-01-01T00:00:00)";
  q.example =
      "  orvex get commit-count 52589524\n  orvex get commit-count 52589524 --limit 250\n  orvex "
      "get commit-count 52589524 --start-date 2025-01-01T00:00:00 --end-date "
      "2025-02-01T00:00:00";
  // Each entry ties a flag name to the field that receives its text. A new flag needs a field in
  // CommitCountOptions and an entry here.
  q.flags = {
      {"limit", "max number of commits to return (default server-side)",
       &CommitCountOptions::limit},
      {"start-date", "start datetime (YYYY-MM-DDTHH:MM:SS)", &CommitCountOptions::startDate},
      {"end-date", "end datetime (YYYY-MM-DDTHH:MM:SS)", &CommitCountOptions::endDate},
  };
  // PlainCheck fits queries without options only, so this adapter drops the options record itself.
  // The limit and the dates are not examined before the request.
  q.check = [](const platform::cli::Command& c, const Args& args, const CommitCountOptions&) {
    return validateCommitCountArgs(c, args);
  };
  // Swaps the last two parameters to match the function called. No bulk form is set, so
  // NewQueryCmd does not look for a "file:" prefix.
  q.single = [](const Context& run, const CommitCountOptions& o, const std::string& repoID) {
    return processCommitCountSingleRepo(run, repoID, o);
  };
  return NewQueryCmd(ctx, std::move(q));
}

}  // namespace orvex::cmd::get
