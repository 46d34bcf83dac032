#pragma once

#include <memory>
#include <string>

#include "cmd/get/query.h"

namespace orvex::cmd::get {

// `get releases`: the releases of one repository or a list of repositories.
std::unique_ptr<platform::cli::Command> NewReleasesCmd(const Context& ctx);

// Exactly one argument, not examined: any text passes as a repository id.
Status validateReleasesArgs(const platform::cli::Command& cmd, const Args& args);

Status processReleasesSingleRepo(const Context& ctx, const std::string& repoId);

// Per line, stopping at the first failure.
Status processReleasesBulkRepos(const Context& ctx, const std::string& path);

}  // namespace orvex::cmd::get
