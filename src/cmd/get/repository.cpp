#include "cmd/get/repository.h"

#include "cmd/get/bulk.h"

namespace orvex::cmd::get {

Status ProcessSingleRepo(const Context& ctx, const RepoListQuery& query,
                         const std::string& repoId) {
  auto results = query.get(ctx, repoId);
  if (!results.ok()) return results.error();
  return query.output(ctx.cfg(), *results, repoId, ctx.output());
}

Status ProcessBulkRepos(const Context& ctx, const RepoListQuery& query, const std::string& path) {
  PerLineQuery perLine;
  perLine.failMessage = query.readFailure;
  perLine.request = [&](const std::string& line) { return query.get(ctx, line); };
  perLine.printPretty = [&](const platform::json::Value& answer, const std::string& line) {
    return query.output(ctx.cfg(), answer, line, ctx.output());
  };
  return RunPerLine(ctx, path, perLine);
}

}  // namespace orvex::cmd::get
