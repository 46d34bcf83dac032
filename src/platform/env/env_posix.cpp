/*
 * Copies what getenv finds, so that an empty variable stays distinct from an unset one.
 */
#include <cstdlib>

#include "platform/env/env.h"

namespace orvex::platform::env {

std::optional<std::string> Lookup(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

}  // namespace orvex::platform::env
