#pragma once

#include <memory>
#include <string>

#include "pkg/config/config.h"
#include "pkg/logging/logger.h"
#include "platform/context/context.h"

namespace orvex::pkg::config {

// The type of the command context's keys, so that they never equal keys of another type.
struct contextKey {
  std::string name;
  friend bool operator==(const contextKey&, const contextKey&) = default;
};

inline const contextKey kLogKey{"log"};        // the console logger
inline const contextKey kConfigKey{"config"};  // the run's OrvexConfig

using Context = platform::context::Context<contextKey>;

// The logger under "log". Its absence is a programming error and aborts the program.
std::shared_ptr<logging::Logger> LoggerFrom(const Context& ctx);
// The configuration under "config". Its absence is a programming error and aborts the program.
std::shared_ptr<const OrvexConfig> ConfigFrom(const Context& ctx);

}  // namespace orvex::pkg::config
