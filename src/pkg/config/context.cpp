/*
 * Fetches the logger and the configuration out of a command context by key, and ends the process
 * when the value is missing or held under another type.
 */
#include "pkg/config/context.h"

#include <cstdio>
#include <cstdlib>

namespace orvex::pkg::config {
namespace {

template <class T>
std::shared_ptr<T> Lookup(const Context& ctx, const contextKey& key) {
  const std::any* v = ctx.Value(key);
  if (v != nullptr) {
    // The held type must match exactly: a shared_ptr<OrvexConfig> is not found as a
    // shared_ptr<const OrvexConfig>.
    if (auto p = std::any_cast<std::shared_ptr<T>>(v)) return *p;
  }
  std::fprintf(stderr, "internal error: no %s in the command context\n", key.name.c_str());
  std::abort();
}

}  // namespace

std::shared_ptr<logging::Logger> LoggerFrom(const Context& ctx) {
  return Lookup<logging::Logger>(ctx, kLogKey);
}

std::shared_ptr<const OrvexConfig> ConfigFrom(const Context& ctx) {
  return Lookup<const OrvexConfig>(ctx, kConfigKey);
}

}  // namespace orvex::pkg::config
