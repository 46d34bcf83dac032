#pragma once

#include <memory>

#include "cmd/get/query.h"

namespace orvex::cmd::get {

// `get tags`: the Git tags of one repository or a list of repositories.
std::unique_ptr<platform::cli::Command> NewTagsCmd(const Context& ctx);

}  // namespace orvex::cmd::get
