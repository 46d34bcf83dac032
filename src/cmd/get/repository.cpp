/*
 * Carries out the commands that ask for a list belonging to one repository, driven by a
 * RepoListQuery instead of code per command. The single form makes one request and prints it; the
 * list form hands the same request and renderer to RunPerLine as callbacks. NewRepoListCmd turns
 * the description's texts and the command's three functions into a Query.
 */
#include "cmd/get/repository.h"

#include "cmd/get/bulk.h"
#include "pkg/repo/get.h"

namespace orvex::cmd::get {

Status CheckRepoListArgs(const platform::cli::Command& cmd, const Args& args,
                         const RepoListQuery& query) {
  // CheckSingleArgument takes owned strings, so the two views are copied.
  return CheckSingleArgument(cmd, args, query.subject,
                             {std::string(query.examples[0]), std::string(query.examples[1])});
}

Status ProcessSingleRepo(const Context& ctx, const RepoListQuery& query,
                         const std::string& repoId) {
  auto results = query.get(ctx, repoId);
  if (!results.ok()) return results.error();
  return query.output(ctx.form, *results, repoId, ctx.output());
}

Status ProcessBulkRepos(const Context& ctx, const RepoListQuery& query, const std::string& path) {
  PerLineQuery perLine;
  perLine.failMessage = query.readFailure;
  perLine.request = [&](const std::string& line) { return query.get(ctx, line); };
  perLine.path = [&](const std::string& line) { return pkg::repo::RepoPath(line, query.endpoint); };
  perLine.printPretty = [&](const platform::json::Value& answer, const std::string& line) {
    return query.output(ctx.form, answer, line, ctx.output());
  };
  // The callbacks hold ctx and query by reference, so they must not be kept beyond this call.
  return RunPerLine(ctx, path, perLine);
}

std::unique_ptr<platform::cli::Command> NewRepoListCmd(const Context& ctx,
                                                       const RepoListQuery& query,
                                                       RepoListForms forms) {
  // The texts are copied into the Query's own strings, while the request and renderer are reached
  // through the functions in `forms`.
  Query<> q;
  q.use = query.use;
  q.shortText = query.shortText;
  q.longText = query.longText;
  q.example = query.example;
  q.check = PlainCheck(forms.check);
  q.single = PlainForm(forms.single);
  q.bulk = PlainForm(forms.bulk);
  return NewQueryCmd(ctx, std::move(q));
}

}  // namespace orvex::cmd::get
