#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pkg/config/config.h"
#include "pkg/config/context.h"
#include "platform/cli/command.h"

namespace orvex::cmd {

// The program's root command, built on first use with its global flags, pre-run hook and the
// version command. Other files add their commands to it before Execute runs.
platform::cli::Command& RootCmd();

// A fresh root command tree (root and version), as RootCmd holds it.
std::unique_ptr<platform::cli::Command> NewRootCmd();

// The run's context that the pre-run hook attached to the command. A command that did not
// pass the hook has none; asking for it then is a programming error and aborts the program.
const pkg::config::Context& ContextOf(const platform::cli::Command& cmd);

// Creates the process-wide service client from the run's context and configuration; called by
// the pre-run hook once the configuration is loaded. Nothing is created while it is unset.
using ClientFactory =
    std::function<void(const pkg::config::Context&, const pkg::config::OrvexConfig&)>;
void SetClientFactory(ClientFactory factory);

// Processes the command line with RootCmd on standard output and error; returns the exit
// status (0, or 1 after a reported error).
int Run(const std::vector<std::string>& args);

// Processes the process's arguments (argv[1..]) and ends the process with status 1 on error;
// returns normally otherwise.
void Execute(int argc, char** argv);

}  // namespace orvex::cmd
