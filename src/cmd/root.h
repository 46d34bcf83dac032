#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pkg/config/config.h"
#include "pkg/config/context.h"
#include "platform/cli/command.h"
#include "platform/errors/error.h"

namespace orvex::cmd {

// Creates the run's service client once the configuration is loaded.
using ClientFactory = std::function<Result<std::shared_ptr<pkg::api::Client>>(
    const pkg::config::Context&, const pkg::config::OrvexConfig&)>;

// A root command tree (root and version) with its global flags. Its pre-run hook fills the run
// record `ctx`: the logger always, and unless the command is version or help, the
// configuration and the client made by `newClient` (none when it is empty). The record must
// outlive the tree; the get group's actions read it.
std::unique_ptr<platform::cli::Command> NewRootCmd(pkg::config::Context& ctx,
                                                   ClientFactory newClient = nullptr);

// Processes the command line with the tree under `root` (whose run record is `ctx`) on standard
// output and error; returns the exit status (0, or 1 after a reported error).
int Run(platform::cli::Command& root, const pkg::config::Context& ctx,
        const std::vector<std::string>& args);

// Processes the process's arguments (argv[1..]) and returns the exit status.
int Execute(platform::cli::Command& root, const pkg::config::Context& ctx, int argc, char** argv);

}  // namespace orvex::cmd
