/*
 * Builds the releases command from one constant description holding its texts, request and
 * renderer. Three thin functions tie that description to the shared repository-list code, which
 * does the checking, asking and printing. They are needed because PlainCheck and PlainForm take
 * plain function pointers, which cannot carry a description along.
 */
#include "cmd/get/releases.h"

#include "cmd/get/repository.h"
#include "pkg/repo/get.h"
#include "pkg/repo/releases.h"

namespace orvex::cmd::get {
namespace {

// Static storage keeps the description valid for as long as the command may use it. The endpoint
// must name what `get` asks for, since the list form builds its request paths from it.
constexpr RepoListQuery kReleases = {
    .use = "releases [github_repo_id|file:file_path]",
    .shortText = "get release data for given repository",
    .longText =
        "Get release data for given repository or bulk repository lists.\n\nSupported "
        "formats:\n  Single repository: 52589524\n  Bulk packages:  file:repositories.txt\n\nFor "
        "bulk packages, create a text file with one github repository id per line:\n  "
        "52589524\n  222145945",
    .example = "  orvex get releases 52589524\n  orvex get releases file:repositories.txt",
    .subject = "releases argument",
    .examples = {"orvex get releases 52589524", "orvex get releases file:repositories.txt"},
    .get = pkg::repo::GetSingleRepoReleases,
    .endpoint = "releases",
    .output = pkg::repo::OutputReleaseResults,
    .readFailure = "failed to read repositories file",
};

Status validateReleasesArgs(const platform::cli::Command& cmd, const Args& args) {
  return CheckRepoListArgs(cmd, args, kReleases);
}

Status processReleasesSingleRepo(const Context& ctx, const std::string& repoId) {
  return ProcessSingleRepo(ctx, kReleases, repoId);
}

// Receives the path with "file:" already removed, so "file:repositories.txt" arrives as
// "repositories.txt".
Status processReleasesBulkRepos(const Context& ctx, const std::string& path) {
  return ProcessBulkRepos(ctx, kReleases, path);
}

}  // namespace

std::unique_ptr<platform::cli::Command> NewReleasesCmd(const Context& ctx) {
  // The order is check, single, bulk. The last two have the same type, so swapping them would
  // still compile but send file paths as repository ids.
  return NewRepoListCmd(
      ctx, kReleases, {validateReleasesArgs, processReleasesSingleRepo, processReleasesBulkRepos});
}

}  // namespace orvex::cmd::get
