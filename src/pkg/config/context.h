#pragma once

#include <memory>

#include "pkg/config/config.h"
#include "pkg/logging/logger.h"
#include "platform/output/form.h"
#include "platform/output/writer.h"

namespace orvex::pkg::api {
class Client;
}

namespace orvex::pkg::config {

// What a run needs, built by the root's pre-run hook and handed to every action. It lives until
// the process ends.
struct Context {
  std::shared_ptr<logging::Logger> log;       // the console logger
  std::shared_ptr<const OrvexConfig> config;  // absent for version and help
  // The output form, decided once from the configuration's OutputFormat.
  platform::output::Form form = platform::output::Form::Pretty;
  std::shared_ptr<api::Client> client;  // the service client; absent for version and help
  platform::output::Writer* out = &platform::output::Stdout();  // where answers go

  const OrvexConfig& cfg() const { return *config; }
  platform::output::Writer& output() const { return *out; }
};

}  // namespace orvex::pkg::config
