/*
 * Gathers the run's settings from the environment and the root command's flags, checking them in
 * the order verbose, token, URL, output. The first problem ends the load with its error, so a
 * returned config has passed every check.
 */
#include "pkg/config/config.h"

#include "platform/cli/command.h"
#include "platform/env/env.h"

namespace orvex::pkg::config {
namespace {

// The environment's value when it is set and not empty, else the flag's value.
Result<std::string> EnvOrFlag(const Getenv& getenv, const char* variable,
                              const platform::cli::FlagSet& flags, const char* flag) {
  // A flag is looked up only when the variable gives nothing, so a missing flag goes unnoticed
  // while its variable is set.
  if (auto v = getenv(variable); v && !v->empty()) return *v;
  return flags.GetString(flag);
}

}  // namespace

std::optional<std::string> ProcessEnv(const char* name) {
  return platform::env::Lookup(name);
}

Result<OrvexConfig> LoadConfig(const platform::cli::Command& cmd) {
  return LoadConfig(cmd, ProcessEnv);
}

Result<OrvexConfig> LoadConfig(const platform::cli::Command& cmd, const Getenv& getenv) {
  const platform::cli::FlagSet& flags = cmd.Root().PersistentFlags();
  OrvexConfig config;

  auto verbose = flags.GetCount("verbose");
  if (!verbose) return verbose.error();
  config.VerboseLevel = *verbose;

  auto token = EnvOrFlag(getenv, "ORVEX_API_TOKEN", flags, "token");
  if (!token) return token.error();
  if (token->empty()) {
    return Error(
        "no api token set. Use --token flag or set the ORVEX_API_TOKEN environment variable");
  }
  // A control character would end the Authorization header and start another one.
  for (unsigned char c : *token) {
    // The unsigned type matters: as signed values, bytes from 0x80 up would be negative and count
    // as control characters.
    if (c < 0x20 || c == 0x7F) {
      return Error(
          "the api token contains a control character (a line end copied with it?); it is not "
          "sent");
    }
  }
  config.ApiToken = *token;

  auto url = EnvOrFlag(getenv, "ORVEX_URL", flags, "url");
  if (!url) return url.error();
  if (url->empty()) {
    return Error("no api url set. Use --url flag or set the ORVEX_URL environment variable");
  }
  config.OrvexUrl = *url;

  // Shared with commands that need only the format, so both paths use the same default.
  auto output = LoadOutputFormat(cmd, getenv);
  if (!output) return output.error();
  config.OutputFormat = *output;
  return config;
}

Result<std::string> LoadOutputFormat(const platform::cli::Command& cmd, const Getenv& getenv) {
  auto output = EnvOrFlag(getenv, "ORVEX_OUTPUT", cmd.Root().PersistentFlags(), "output");
  if (!output) return output.error();
  // Any other text is passed on unchecked.
  return output->empty() ? std::string("pretty") : *output;
}

}  // namespace orvex::pkg::config
