#include "cmd/get/repository.h"

#include "cmd/get/bulk.h"

namespace orvex::cmd::get {

std::unique_ptr<platform::cli::Command> NewRepoListCmd(const Context& ctx,
                                                       const RepoListQuery& query) {
  Query<> q;
  q.use = query.use;
  q.shortText = query.shortText;
  q.longText = query.longText;
  q.example = query.example;
  // Exactly one argument, not examined: any text passes as a repository id.
  q.check = [&query](const platform::cli::Command& cmd, const Args& args, const NoOptions&) {
    return CheckSingleArgument(cmd, args, query.subject,
                               {std::string(query.examples[0]), std::string(query.examples[1])});
  };
  q.single = [&query](const Context& run, const NoOptions&, const std::string& repoId) -> Status {
    auto results = query.get(run, repoId);
    if (!results.ok()) return results.error();
    return query.output(run.form, *results, repoId, run.output());
  };
  q.bulk = [&query](const Context& run, const NoOptions&, const std::string& path) {
    PerLineQuery perLine;
    perLine.failMessage = query.readFailure;
    perLine.request = [&](const std::string& line) { return query.get(run, line); };
    perLine.printPretty = [&](const platform::json::Value& answer, const std::string& line) {
      return query.output(run.form, answer, line, run.output());
    };
    return RunPerLine(run, path, perLine);
  };
  return NewQueryCmd(ctx, std::move(q));
}

}  // namespace orvex::cmd::get
