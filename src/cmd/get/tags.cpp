/*
 * Builds the tags command by pairing a constant description with the shared repository-list code.
 * The argument check, the single request and the line-by-line form each pass kTags on to their
 * shared counterpart. A change to texts, endpoint or rendering therefore belongs in the
 * description, and a change to the flow affects the other repository-list commands too.
 */
#include "cmd/get/tags.h"

#include "cmd/get/repository.h"
#include "pkg/repo/get.h"
#include "pkg/repo/tags.h"

namespace orvex::cmd::get {
namespace {

// `get` and `endpoint` have to agree, because the single form uses just the first and the list
// form uses both.
constexpr RepoListQuery kTags = {
    .use = "tags [github_repo_id|file:file_path]",
    .shortText = "get tag data for given repository",
    .longText =
        "Get tag data for given repository or bulk repository lists.\n\nSupported formats:\n  "
        "Single repository: 52589524\n  Bulk packages:  file:repositories.txt\n\nFor bulk "
        "packages, create a text file with one github repository id per line:\n  52589524\n  "
        "222145945",
    .example = "  orvex get tags 52589524\n  orvex get tags file:repositories.txt",
    .subject = "tags argument",
    .examples = {"orvex get tags 52589524", "orvex get tags file:repositories.txt"},
    .get = pkg::repo::GetSingleRepoTags,
    .endpoint = "tags",
    .output = pkg::repo::OutputTagResults,
    .readFailure = "failed to read repositories file",
};

Status validateTagsArgs(const platform::cli::Command& cmd, const Args& args) {
  return CheckRepoListArgs(cmd, args, kTags);
}

// An argument without the "file:" prefix arrives here unchanged, for example 52589524.
Status processTagsSingleRepo(const Context& ctx, const std::string& repoId) {
  return ProcessSingleRepo(ctx, kTags, repoId);
}

Status processTagsBulkRepos(const Context& ctx, const std::string& path) {
  return ProcessBulkRepos(ctx, kTags, path);
}

}  // namespace

std::unique_ptr<platform::cli::Command> NewTagsCmd(const Context& ctx) {
  // The functions are given by position as check, single and bulk; the compiler cannot tell the
  // last two apart.
  return NewRepoListCmd(ctx, kTags,
                        {validateTagsArgs, processTagsSingleRepo, processTagsBulkRepos});
}

}  // namespace orvex::cmd::get
