#pragma once

#include <memory>

#include "cmd/root.h"

namespace orvex::cmd {

// The program's whole command tree: the root with version, the get group with every query,
// the layer's help, completion and completion request commands, and deps.
std::unique_ptr<platform::cli::Command> NewProgram(pkg::config::Context& run,
                                                   pkg::api::Connection connection = {});

}  // namespace orvex::cmd
