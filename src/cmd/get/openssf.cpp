#include "cmd/get/openssf.h"

#include "cmd/get/repository.h"
#include "pkg/repo/get.h"
#include "pkg/repo/openssf.h"

namespace orvex::cmd::get {
namespace {

const RepoListQuery kScorecards = {
    pkg::repo::GetSingleOpenssfScore,
    pkg::repo::OutputOpenssfScoreResults,
    "failed to read packages file",
};

}  // namespace

std::unique_ptr<platform::cli::Command> NewOssfScorecardCmd(const Context& ctx) {
  Query<> q;
  q.use = "ossf-scorecard [github_repo_id|file:file_path]";
  q.shortText = "get openssf scorecard data for given repository";
  q.longText =
      "Get openssf scorecard data for given repository or bulk repository lists.\n\nSupported "
      "formats:\n  Single repository: 52589524\n  Bulk packages:  file:repositories.txt\n\nFor "
      "bulk packages, create a text file with one github repository id per line:\n  52589524\n  "
      "222145945";
  q.example =
      "  orvex get ossf-scorecard 52589524\n  orvex get ossf-scorecard file:repositories.txt";
  q.check = PlainCheck(validateOssfScorecardArgs);
  q.single = PlainForm(processOpenssfScoreSingleRepo);
  q.bulk = PlainForm(processOpenssfScoreBulkRepos);
  return NewQueryCmd(ctx, std::move(q));
}

Status validateOssfScorecardArgs(const platform::cli::Command& cmd, const Args& args) {
  return CheckSingleArgument(
      cmd, args, "openssf scorecard argument",
      {"orvex get ossf-scorecard 52589524", "orvex get ossf-scorecard file:repositories.txt"});
}

Status processOpenssfScoreSingleRepo(const Context& ctx, const std::string& repoId) {
  return ProcessSingleRepo(ctx, kScorecards, repoId);
}

Status processOpenssfScoreBulkRepos(const Context& ctx, const std::string& path) {
  return ProcessBulkRepos(ctx, kScorecards, path);
}

}  // namespace orvex::cmd::get
