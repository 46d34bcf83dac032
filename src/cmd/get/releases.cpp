#include "cmd/get/releases.h"

#include "cmd/get/repository.h"
#include "pkg/repo/get.h"
#include "pkg/repo/releases.h"

namespace orvex::cmd::get {
namespace {

const RepoListQuery kReleases = {
    pkg::repo::GetSingleRepoReleases,
    pkg::repo::OutputReleaseResults,
    "failed to read repositories file",
};

}  // namespace

std::unique_ptr<platform::cli::Command> NewReleasesCmd(const Context& ctx) {
  Query<> q;
  q.use = "releases [github_repo_id|file:file_path]";
  q.shortText = "get release data for given repository";
  q.longText =
      "Get release data for given repository or bulk repository lists.\n\nSupported formats:\n  "
      "Single repository: 52589524\n  Bulk packages:  file:repositories.txt\n\nFor bulk "
      "packages, create a text file with one github repository id per line:\n  52589524\n  "
      "222145945";
  q.example = "  orvex get releases 52589524\n  orvex get releases file:repositories.txt";
  q.check = PlainCheck(validateReleasesArgs);
  q.single = PlainForm(processReleasesSingleRepo);
  q.bulk = PlainForm(processReleasesBulkRepos);
  return NewQueryCmd(ctx, std::move(q));
}

Status validateReleasesArgs(const platform::cli::Command& cmd, const Args& args) {
  return CheckSingleArgument(
      cmd, args, "releases argument",
      {"orvex get releases 52589524", "orvex get releases file:repositories.txt"});
}

Status processReleasesSingleRepo(const Context& ctx, const std::string& repoId) {
  return ProcessSingleRepo(ctx, kReleases, repoId);
}

Status processReleasesBulkRepos(const Context& ctx, const std::string& path) {
  return ProcessBulkRepos(ctx, kReleases, path);
}

}  // namespace orvex::cmd::get
