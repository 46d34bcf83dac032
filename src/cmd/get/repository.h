#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "cmd/get/query.h"
#include "platform/json/value.h"
#include "platform/output/writer.h"

namespace orvex::cmd::get {

// A query about one repository whose answer is a list (scorecards, releases, tags, users): its
// request and its renderer, shared by the single form and the per-line bulk form.
struct RepoListQuery {
  std::function<Result<platform::json::Value>(const Context&, const std::string& repoId)> get;
  std::function<Status(const pkg::config::OrvexConfig&, const platform::json::Value& results,
                       const std::string& repoId, platform::output::Writer&)>
      output;
  std::string_view readFailure;  // logged when the list file cannot be read
};

// One repository: its request, then its answer printed.
Status ProcessSingleRepo(const Context& ctx, const RepoListQuery& query, const std::string& repoId);

// A list of repositories, one request per line, stopping at the first failure.
Status ProcessBulkRepos(const Context& ctx, const RepoListQuery& query, const std::string& path);

}  // namespace orvex::cmd::get
