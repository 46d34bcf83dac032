#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/cli/command.h"
#include "platform/errors/error.h"

namespace orvex::cmd::get {

// The e-mail address used in the texts of the threat-actor command.
inline constexpr const char* kExampleEmail = "someone@example.com";

// `get threat-actor`: searches threat actors by GitHub username or e-mail address.
std::unique_ptr<platform::cli::Command> NewThreatActorCmd();

// Exactly one of --username and --email must be given; positional arguments are ignored.
Status validateThreatActorArgs(const platform::cli::Command& cmd,
                               const std::vector<std::string>& args);

}  // namespace orvex::cmd::get
