#pragma once

#include <memory>

#include "cmd/root.h"

namespace orvex::cmd {

// The program's whole command tree: the root with version and the get group with every query.
// The command-line layer adds help, completion and the completion request command when a
// command line is processed (or when AddDefaultCommands is called for the manual pages).
std::unique_ptr<platform::cli::Command> NewProgram(pkg::config::Context& run,
                                                   pkg::api::Connection connection = {});

}  // namespace orvex::cmd
