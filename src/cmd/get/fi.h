#pragma once

#include <memory>
#include <string>

#include "cmd/get/query.h"

namespace orvex::cmd::get {

// `get fi`: the foreign-influence data of one package, or of a list of packages asked for in
// one request.
std::unique_ptr<platform::cli::Command> NewFiCmd(const Context& ctx);

Status validateFiArgs(const platform::cli::Command& cmd, const Args& args);

// The single form: one package as system:name.
Status processSinglePackage(const Context& ctx, const std::string& packageText);

// The bulk form (one request for all): every line is parsed before the one request is sent.
Status processBulkPackages(const Context& ctx, const std::string& path);

}  // namespace orvex::cmd::get
