#pragma once

#include <memory>

#include "pkg/config/context.h"
#include "platform/cli/command.h"

namespace orvex::cmd {

// The version command: prints the build information through the run's logger.
std::unique_ptr<platform::cli::Command> NewVersionCmd(const pkg::config::Context& ctx);

// Writes the four info entries "Name:", "Version:", "Build Date:", "Git Commit:".
Status printVersion(const pkg::config::Context& ctx);

}  // namespace orvex::cmd
