#pragma once

#include <cstdint>
#include <string>

namespace orvex::pkg::config {

// The run's configuration, built once by LoadConfig and never changed afterwards.
struct OrvexConfig {
  std::string OrvexUrl;      // base URL of the service's API; never empty
  int64_t VerboseLevel = 0;  // the --verbose count; may be negative
  std::string ApiToken;      // bearer token; never empty
  std::string OutputFormat;  // "json" selects JSON output, anything else the pretty form
};

}  // namespace orvex::pkg::config
