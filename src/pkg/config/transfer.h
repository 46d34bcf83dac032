#pragma once

#include "pkg/config/config.h"
#include "platform/errors/error.h"

namespace orvex::pkg::config {

// How the run's requests travel, beside the configuration proper: both are opt-in, read from
// the environment, and unset or empty leave the run as it is without them.
struct TransferSettings {
  // ORVEX_PARALLEL: how many requests of a list may be in flight at once (1 to 64).
  int parallel = 1;
  // ORVEX_RETRIES: how many times a request may be sent again (0 to 10).
  int retries = 0;
};

inline constexpr int kMaxParallel = 64;
inline constexpr int kMaxRetries = 10;

// Reads ORVEX_PARALLEL, then ORVEX_RETRIES. A value that is not a whole number in range (ASCII
// digits only) is an error naming the variable, its range and the value in double quotes.
Result<TransferSettings> LoadTransferSettings(const Getenv& getenv = ProcessEnv);

}  // namespace orvex::pkg::config
