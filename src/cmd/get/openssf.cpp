/*
 * Declares the scorecard query for one repository id or a file of ids. The kScorecards record
 * holds what is particular to it: texts, fetch function, endpoint and printer. The three small
 * functions pass that record to the shared repository-list helpers, and NewOssfScorecardCmd joins
 * them into a command.
 */
#include "cmd/get/openssf.h"

#include "cmd/get/repository.h"
#include "pkg/repo/get.h"
#include "pkg/repo/openssf.h"

namespace orvex::cmd::get {
namespace {

// A list file that cannot be read is logged as a packages file.
constexpr RepoListQuery kScorecards = {
    .use = "ossf-scorecard [github_repo_id|file:file_path]",
    .shortText = "get openssf scorecard data for given repository",
    .longText =
        "Get openssf scorecard data for given repository or bulk repository lists.\n\nSupported "
        "formats:\n  Single repository: 52589524\n  Bulk packages:  file:repositories.txt\n\nFor "
        "bulk packages, create a text file with one github repository id per line:\n  52589524\n  "
        "222145945",
    .example =
        "  orvex get ossf-scorecard 52589524\n  orvex get ossf-scorecard file:repositories.txt",
    .subject = "openssf scorecard argument",
    .examples = {"orvex get ossf-scorecard 52589524",
                 "orvex get ossf-scorecard file:repositories.txt"},
    .get = pkg::repo::GetSingleOpenssfScore,
    .endpoint = "ossf_scorecards",
    .output = pkg::repo::OutputOpenssfScoreResults,
    .readFailure = "failed to read packages file",
};

// Binds the record to the shared check, which leaves the signature a query's check has: command
// and arguments.
Status validateOssfScorecardArgs(const platform::cli::Command& cmd, const Args& args) {
  return CheckRepoListArgs(cmd, args, kScorecards);
}

Status processOpenssfScoreSingleRepo(const Context& ctx, const std::string& repoId) {
  return ProcessSingleRepo(ctx, kScorecards, repoId);
}

// Here the second argument is the list file's path, where the single form takes a repository id.
Status processOpenssfScoreBulkRepos(const Context& ctx, const std::string& path) {
  return ProcessBulkRepos(ctx, kScorecards, path);
}

}  // namespace

std::unique_ptr<platform::cli::Command> NewOssfScorecardCmd(const Context& ctx) {
  // The handlers go in the order check, single, bulk; the last two have the same signature, so
  // swapping them would still compile.
  return NewRepoListCmd(
      ctx, kScorecards,
      {validateOssfScorecardArgs, processOpenssfScoreSingleRepo, processOpenssfScoreBulkRepos});
}

}  // namespace orvex::cmd::get
