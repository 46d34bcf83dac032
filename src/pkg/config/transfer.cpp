/*
 * Turns two environment variables into transfer settings through one strict digit parser; the
 * first bad value ends the loading, so half-read settings are never returned.
 */
#include "pkg/config/transfer.h"

#include "platform/format/quote.h"

namespace orvex::pkg::config {
namespace {

// The variable's value as a whole number from `low` to `high`; `fallback` when it is unset or
// empty.
Result<int> WholeNumber(const Getenv& getenv, const char* variable, int low, int high,
                        int fallback) {
  auto text = getenv(variable);
  if (!text || text->empty()) return fallback;
  int value = 0;
  bool whole = true;
  for (char c : *text) {
    // Testing value before it takes another digit keeps it at or below high * 10 + 9, so it cannot
    // overflow: with high 64, "999" stops at the third digit, value 99.
    if (c < '0' || c > '9' || value > high) {
      whole = false;
      break;
    }
    value = value * 10 + (c - '0');
  }
  // The last digit can still carry value past high, as in "65" against 64.
  if (!whole || value < low || value > high) {
    return Error(std::string(variable) + " must be a whole number from " + std::to_string(low) +
                 " to " + std::to_string(high) + ", got " + platform::format::Quote(*text));
  }
  return value;
}

}  // namespace

Result<TransferSettings> LoadTransferSettings(const Getenv& getenv) {
  TransferSettings settings;
  auto parallel = WholeNumber(getenv, "ORVEX_PARALLEL", 1, kMaxParallel, settings.parallel);
  if (!parallel.ok()) return parallel.error();
  settings.parallel = *parallel;
  auto retries = WholeNumber(getenv, "ORVEX_RETRIES", 0, kMaxRetries, settings.retries);
  if (!retries.ok()) return retries.error();
  settings.retries = *retries;
  return settings;
}

}  // namespace orvex::pkg::config
