#pragma once

#include <memory>

#include "cmd/get/query.h"

namespace orvex::cmd::get {

// `get threat-actor`: searches threat actors by GitHub username or e-mail address.
std::unique_ptr<platform::cli::Command> NewThreatActorCmd(const Context& ctx);

}  // namespace orvex::cmd::get
