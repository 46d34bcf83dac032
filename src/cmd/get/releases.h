#pragma once

#include <memory>

#include "cmd/get/query.h"

namespace orvex::cmd::get {

// `get releases`: the releases of one repository or a list of repositories.
std::unique_ptr<platform::cli::Command> NewReleasesCmd(const Context& ctx);

}  // namespace orvex::cmd::get
