#pragma once

#include <memory>
#include <string>

#include "cmd/get/query.h"

namespace orvex::cmd::get {

// `get users`: the GitHub users linked to one repository or a list of repositories.
std::unique_ptr<platform::cli::Command> NewRepositoryCmd(const Context& ctx);

// Exactly one argument, not examined: any text passes as a repository id.
Status validateRepositoryArgs(const platform::cli::Command& cmd, const Args& args);

Status processUsersSingleRepo(const Context& ctx, const std::string& repoId);

// Per line, stopping at the first failure.
Status processUsersBulkRepos(const Context& ctx, const std::string& path);

}  // namespace orvex::cmd::get
