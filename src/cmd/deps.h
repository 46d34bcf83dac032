#pragma once

#include <memory>

#include "pkg/config/context.h"
#include "platform/cli/command.h"

namespace orvex::cmd {

// The deps command: turns a project's dependency files into the package list that `get
// package` and `get fi` read. It reads local files only, so the pre-run hook loads no
// configuration for it.
std::unique_ptr<platform::cli::Command> NewDepsCmd(const pkg::config::Context& ctx);

}  // namespace orvex::cmd
