#pragma once

#include <memory>

#include "cmd/get/query.h"

namespace orvex::cmd::get {

// `get fi`: the foreign-influence data of one package, or of a list of packages asked for in
// one request.
std::unique_ptr<platform::cli::Command> NewFiCmd(const Context& ctx);

}  // namespace orvex::cmd::get
