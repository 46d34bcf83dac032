#pragma once

#include <memory>
#include <string>

#include "cmd/get/query.h"

namespace orvex::cmd::get {

// The package used in the texts of the package commands.
inline constexpr const char* kExamplePackage = "go:github.com/google/uuid";

// `get package`: what the service knows about one package or a list of packages.
std::unique_ptr<platform::cli::Command> NewPackageCmd(const Context& ctx);

Status validatePackageArgs(const platform::cli::Command& cmd, const Args& args);

// The single form: a failure to ask the service, or its refusal, fails the command.
Status pkgProcessSinglePackage(const Context& ctx, const std::string& packageText);

// The bulk form (collecting): every line is looked up; those that found nothing are listed at
// the end.
Status pkgProcessBulkPackages(const Context& ctx, const std::string& path);

}  // namespace orvex::cmd::get
