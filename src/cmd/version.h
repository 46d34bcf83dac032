#pragma once

#include <memory>

#include "platform/cli/command.h"

namespace orvex::cmd {

// The version command: prints the build information through the run's logger.
std::unique_ptr<platform::cli::Command> NewVersionCmd();

// Writes the four info entries "Name:", "Version:", "Build Date:", "Git Commit:".
Status printVersion(platform::cli::Command& cmd);

}  // namespace orvex::cmd
