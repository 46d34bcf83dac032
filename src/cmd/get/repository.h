#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "cmd/get/query.h"
#include "platform/json/value.h"
#include "platform/output/form.h"
#include "platform/output/writer.h"

namespace orvex::cmd::get {

// A query about one repository whose answer is a list (scorecards, releases, tags, users),
// described once: the command's texts, its argument check's texts, its request and renderer,
// and what is logged when a list file cannot be read. The single form asks for one repository;
// the list form asks line by line, stopping at the first failure.
struct RepoListQuery {
  std::string_view use;  // "tags [github_repo_id|file:file_path]"
  std::string_view shortText;
  std::string_view longText;
  std::string_view example;
  // What a missing argument is called ("tags argument") and the examples its message shows.
  std::string_view subject;
  std::array<std::string_view, 2> examples;
  Result<platform::json::Value> (*get)(const Context&, const std::string& repoId);
  std::string_view endpoint;  // what `get` asks for: /repository/{id}/<endpoint>
  Status (*output)(platform::output::Form, const platform::json::Value& results,
                   const std::string& repoId, platform::output::Writer&);
  std::string_view readFailure;
};

// The argument check of a repository-list query: exactly one argument, not examined (any text
// passes as a repository id).
Status CheckRepoListArgs(const platform::cli::Command& cmd, const Args& args,
                         const RepoListQuery& query);
// The single form: one request for `repoId`, its answer printed.
Status ProcessSingleRepo(const Context& ctx, const RepoListQuery& query, const std::string& repoId);
// The list form: the file's lines asked one after the other, stopping at the first failure.
Status ProcessBulkRepos(const Context& ctx, const RepoListQuery& query, const std::string& path);

// The named check and forms of one repository-list command.
struct RepoListForms {
  Status (*check)(const platform::cli::Command&, const Args&);
  Status (*single)(const Context&, const std::string&);
  Status (*bulk)(const Context&, const std::string&);
};

// The command of a repository-list query. The description must live as long as the command.
std::unique_ptr<platform::cli::Command> NewRepoListCmd(const Context& ctx,
                                                       const RepoListQuery& query,
                                                       RepoListForms forms);

}  // namespace orvex::cmd::get
