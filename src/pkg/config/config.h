#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/errors/error.h"

namespace orvex::platform::cli {
class Command;
}

namespace orvex::pkg::config {

// The run's configuration, built once by LoadConfig and never changed afterwards.
struct OrvexConfig {
  std::string OrvexUrl;      // base URL of the service's API; never empty
  int64_t VerboseLevel = 0;  // the --verbose count; may be negative
  std::string ApiToken;      // bearer token; never empty
  std::string OutputFormat;  // "json" selects JSON output, anything else the pretty form
};

// Reads an environment variable; nullopt when it is not set.
using Getenv = std::function<std::optional<std::string>(const char* name)>;

// The process environment.
std::optional<std::string> ProcessEnv(const char* name);

// Builds the configuration from the global flags of the command's tree (read by name from the
// root's persistent flags) and the environment: a non-empty ORVEX_API_TOKEN, ORVEX_URL or
// ORVEX_OUTPUT wins over --token, --url or --output. A missing token or URL is an error
// (the token is checked first); an empty output format means "pretty".
Result<OrvexConfig> LoadConfig(const platform::cli::Command& cmd);
Result<OrvexConfig> LoadConfig(const platform::cli::Command& cmd, const Getenv& getenv);

// The output form alone, as LoadConfig finds it: a non-empty ORVEX_OUTPUT, else --output, else
// "pretty". For commands that print without the service.
Result<std::string> LoadOutputFormat(const platform::cli::Command& cmd,
                                     const Getenv& getenv = ProcessEnv);

}  // namespace orvex::pkg::config
