#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pkg/api/client.h"
#include "pkg/config/config.h"
#include "pkg/config/context.h"
#include "platform/cli/command.h"
#include "platform/errors/error.h"

namespace orvex::cmd {

// A root command tree (root and version) with its global flags. Its pre-run hook fills the run
// record `ctx` (see MakeRun); the client reaches the service through `connection` (libcurl
// when it is left empty). The record must outlive the tree; the get group's actions read it.
std::unique_ptr<platform::cli::Command> NewRootCmd(pkg::config::Context& ctx,
                                                   pkg::api::Connection connection = {});

// Makes the run record for the command about to run, in this order: the logger at the
// verbosity count `VerboseLevel`; then, unless the command was invoked as version or help, the
// configuration, the mask of its secrets (which the logger and the client share; the error
// report masks through the client) and the service client over `connection`. Stops at the
// first failure.
Status MakeRun(pkg::config::Context& run, const platform::cli::Command& cmd, int64_t VerboseLevel,
               const pkg::api::Connection& connection);

// Processes the command line with the tree under `root` (whose run record is `ctx`) on standard
// output and error; returns the exit status (0, or 1 after a reported error).
int Run(platform::cli::Command& root, const pkg::config::Context& ctx,
        const std::vector<std::string>& args);

// Processes the process's arguments (argv[1..]) and returns the exit status.
int Execute(platform::cli::Command& root, const pkg::config::Context& ctx, int argc, char** argv);

}  // namespace orvex::cmd
