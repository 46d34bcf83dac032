#include "cmd/get/tags.h"

#include "cmd/get/repository.h"
#include "pkg/repo/get.h"
#include "pkg/repo/tags.h"

namespace orvex::cmd::get {
namespace {

const RepoListQuery kTags = {
    pkg::repo::GetSingleRepoTags,
    pkg::repo::OutputTagResults,
    "failed to read repositories file",
};

}  // namespace

std::unique_ptr<platform::cli::Command> NewTagsCmd(const Context& ctx) {
  Query<> q;
  q.use = "tags [github_repo_id|file:file_path]";
  q.shortText = "get tag data for given repository";
  q.longText =
      "Get tag data for given repository or bulk repository lists.\n\nSupported formats:\n  "
      "Single repository: 52589524\n  Bulk packages:  file:repositories.txt\n\nFor bulk "
      "packages, create a text file with one github repository id per line:\n  52589524\n  "
      "222145945";
  q.example = "  orvex get tags 52589524\n  orvex get tags file:repositories.txt";
  q.check = PlainCheck(validateTagsArgs);
  q.single = PlainForm(processTagsSingleRepo);
  q.bulk = PlainForm(processTagsBulkRepos);
  return NewQueryCmd(ctx, std::move(q));
}

Status validateTagsArgs(const platform::cli::Command& cmd, const Args& args) {
  return CheckSingleArgument(cmd, args, "tags argument",
                             {"orvex get tags 52589524", "orvex get tags file:repositories.txt"});
}

Status processTagsSingleRepo(const Context& ctx, const std::string& repoId) {
  return ProcessSingleRepo(ctx, kTags, repoId);
}

Status processTagsBulkRepos(const Context& ctx, const std::string& path) {
  return ProcessBulkRepos(ctx, kTags, path);
}

}  // namespace orvex::cmd::get
