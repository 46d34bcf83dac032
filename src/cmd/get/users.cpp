#include "cmd/get/users.h"

#include "cmd/get/repository.h"
#include "pkg/repo/get.h"
#include "pkg/repo/users.h"

namespace orvex::cmd::get {
namespace {

const RepoListQuery kUsers = {
    pkg::repo::GetSingleRepoUsers,
    pkg::repo::OutputUsersResults,
    "failed to read repositories file",
};

}  // namespace

std::unique_ptr<platform::cli::Command> NewRepositoryCmd(const Context& ctx) {
  Query<> q;
  q.use = "users [repository|file:path]";
  q.shortText = "get user data for repositories";
  q.longText =
      "Get user data for a repository or bulk repository lists.\n\nSupported formats:\n  Single "
      "repository: 52589524\n  Bulk repositories:  file:myrepositories.txt\n\nFor bulk "
      "repositories, create a text file with one repository per line:\n  52589524\n  222145945";
  q.example = "  orvex get users 52589524\n  orvex get users file:repositories.txt";
  q.check = PlainCheck(validateRepositoryArgs);
  q.single = PlainForm(processUsersSingleRepo);
  q.bulk = PlainForm(processUsersBulkRepos);
  return NewQueryCmd(ctx, std::move(q));
}

Status validateRepositoryArgs(const platform::cli::Command& cmd, const Args& args) {
  return CheckSingleArgument(cmd, args, "repository argument",
                             {"orvex get users 1234567", "orvex get users file:repositories.txt"});
}

Status processUsersSingleRepo(const Context& ctx, const std::string& repoId) {
  return ProcessSingleRepo(ctx, kUsers, repoId);
}

Status processUsersBulkRepos(const Context& ctx, const std::string& path) {
  return ProcessBulkRepos(ctx, kUsers, path);
}

}  // namespace orvex::cmd::get
