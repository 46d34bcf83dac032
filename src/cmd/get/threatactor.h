#pragma once

#include <memory>
#include <string>

#include "cmd/get/query.h"

namespace orvex::cmd::get {

// The e-mail address used in the texts of the threat-actor command.
inline constexpr const char* kExampleEmail = "someone@example.com";

// The flags of the threat-actor search.
struct ThreatActorOptions {
  std::string username;
  std::string email;
};

// `get threat-actor`: searches threat actors by GitHub username or e-mail address.
std::unique_ptr<platform::cli::Command> NewThreatActorCmd(const Context& ctx);

// Exactly one of --username and --email must be given; positional arguments are ignored.
Status validateThreatActorArgs(const platform::cli::Command& cmd,
                               const ThreatActorOptions& options);

// Searches by whichever flag was given and prints the answer.
Status processThreatActorSearch(const Context& ctx, const ThreatActorOptions& options);

}  // namespace orvex::cmd::get
