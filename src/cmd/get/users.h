#pragma once

#include <memory>

#include "cmd/get/query.h"

namespace orvex::cmd::get {

// `get users`: the GitHub users linked to one repository or a list of repositories.
std::unique_ptr<platform::cli::Command> NewRepositoryCmd(const Context& ctx);

}  // namespace orvex::cmd::get
