#pragma once

#include <memory>

#include "cmd/get/query.h"

namespace orvex::cmd::get {

// `get user`: the service's record of one GitHub user id, or of every id of a list.
std::unique_ptr<platform::cli::Command> NewUserCmd(const Context& ctx);

}  // namespace orvex::cmd::get
