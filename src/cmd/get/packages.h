#pragma once

#include <memory>

#include "cmd/get/query.h"

namespace orvex::cmd::get {

// The package used in the texts of the package commands.
inline constexpr const char* kExamplePackage = "go:github.com/google/uuid";

// `get package`: what the service knows about one package or a list of packages.
std::unique_ptr<platform::cli::Command> NewPackageCmd(const Context& ctx);

}  // namespace orvex::cmd::get
