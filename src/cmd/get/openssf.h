#pragma once

#include <memory>
#include <string>

#include "cmd/get/query.h"

namespace orvex::cmd::get {

// `get ossf-scorecard`: the OpenSSF scorecards of one repository or a list of repositories.
std::unique_ptr<platform::cli::Command> NewOssfScorecardCmd(const Context& ctx);

// Exactly one argument, not examined: any text passes as a repository id.
Status validateOssfScorecardArgs(const platform::cli::Command& cmd, const Args& args);

Status processOpenssfScoreSingleRepo(const Context& ctx, const std::string& repoId);

// Per line, stopping at the first failure.
Status processOpenssfScoreBulkRepos(const Context& ctx, const std::string& path);

}  // namespace orvex::cmd::get
