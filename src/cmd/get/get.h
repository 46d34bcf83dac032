#pragma once

#include <memory>

#include "pkg/config/context.h"
#include "platform/cli/command.h"

namespace orvex::cmd::get {

// The `get` group with every query command under it; their actions work with the run record
// `ctx`, which the root's pre-run hook fills.
std::unique_ptr<platform::cli::Command> NewGetCmd(const pkg::config::Context& ctx);

}  // namespace orvex::cmd::get
