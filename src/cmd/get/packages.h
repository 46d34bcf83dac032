#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pkg/config/context.h"
#include "platform/cli/command.h"
#include "platform/errors/error.h"

namespace orvex::cmd::get {

// The package used in the texts of the package commands.
inline constexpr const char* kExamplePackage = "go:github.com/google/uuid";

// `get package`: what the service knows about one package or a list of packages.
std::unique_ptr<platform::cli::Command> NewPackageCmd();

Status validatePackageArgs(const platform::cli::Command& cmd, const std::vector<std::string>& args);

// The single form: a failure to ask the service, or its refusal, fails the command.
Status pkgProcessSinglePackage(const pkg::config::Context& ctx, const pkg::config::OrvexConfig& cfg,
                               const std::string& packageText);

// The bulk form: every line is looked up; those that found nothing are listed at the end.
Status pkgProcessBulkPackages(const pkg::config::Context& ctx, const pkg::config::OrvexConfig& cfg,
                              const std::string& path);

}  // namespace orvex::cmd::get
