/*
 * Builds the users command, which lists the users of a repository, from a constant description and
 * the shared repository-list code. Despite the function names that speak of a repository, all
 * three forms work with kUsers. NewQueryCmd chooses between the single and the list form by the
 * "file:" prefix, after the argument check has passed.
 */
#include "cmd/get/users.h"

#include "cmd/get/repository.h"
#include "pkg/repo/get.h"
#include "pkg/repo/users.h"

namespace orvex::cmd::get {
namespace {

// Its argument check's first example names another id than its texts do.
constexpr RepoListQuery kUsers = {
    .use = "users [repository|file:path]",
    .shortText = "get user data for repositories",
    .longText =
        "Get user data for a repository or bulk repository lists.\n\nSupported formats:\n  "
        "Single repository: 52589524\n  Bulk repositories:  file:myrepositories.txt\n\nFor bulk "
        "repositories, create a text file with one repository per line:\n  52589524\n  "
        "222145945",
    .example = "  orvex get users 52589524\n  orvex get users file:repositories.txt",
    .subject = "repository argument",
    .examples = {"orvex get users 1234567", "orvex get users file:repositories.txt"},
    .get = pkg::repo::GetSingleRepoUsers,
    .endpoint = "users",
    .output = pkg::repo::OutputUsersResults,
    .readFailure = "failed to read repositories file",
};

// With no argument the message begins "missing required repository argument", taken from the
// description's subject.
Status validateRepositoryArgs(const platform::cli::Command& cmd, const Args& args) {
  return CheckRepoListArgs(cmd, args, kUsers);
}

Status processUsersSingleRepo(const Context& ctx, const std::string& repoId) {
  return ProcessSingleRepo(ctx, kUsers, repoId);
}

// One failing line ends the run, so the lines after it are not asked.
Status processUsersBulkRepos(const Context& ctx, const std::string& path) {
  return ProcessBulkRepos(ctx, kUsers, path);
}

}  // namespace

std::unique_ptr<platform::cli::Command> NewRepositoryCmd(const Context& ctx) {
  // Check, single and bulk go in by position. A path given to the single form would be taken as a
  // repository id, as the check does not examine the text.
  return NewRepoListCmd(ctx, kUsers,
                        {validateRepositoryArgs, processUsersSingleRepo, processUsersBulkRepos});
}

}  // namespace orvex::cmd::get
