#pragma once

#include <memory>

#include "cmd/get/query.h"

namespace orvex::cmd::get {

// `get ossf-scorecard`: the OpenSSF scorecards of one repository or a list of repositories.
std::unique_ptr<platform::cli::Command> NewOssfScorecardCmd(const Context& ctx);

}  // namespace orvex::cmd::get
