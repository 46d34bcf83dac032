#include "cmd/root.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "cmd/desktop_start.h"
#include "cmd/version.h"
#include "pkg/api/redact.h"
#include "pkg/build/build.h"
#include "pkg/logging/logger.h"
#include "platform/cli/execute.h"
#include "platform/output/writer.h"

namespace orvex::cmd {
namespace {

constexpr char kLong[] =
    "A tool to interact with the Orvex platform from the comfort of your terminal by "
    "Brankel.\n\nThis tool is configured using command line flags and environment variables. "
    "Command line flags take precedence over environment variables.\n\nAvailable environment "
    "variables:\n- ORVEX_API_TOKEN: API token for authentication\n- ORVEX_URL: Orvex api url\n- "
    "ORVEX_OUTPUT: Output format (json|pretty)\n";

constexpr char kDefaultUrl[] = "https://app.orvex.io/api";

// Prepares every run that reaches an action: logger, then (except for version and help) the
// configuration and the service client.
Status preRun(pkg::config::Context& ctx, const ClientFactory& newClient,
              platform::cli::Command& cmd) {
  auto verbose = cmd.Root().PersistentFlags().GetCount("verbose");
  if (!verbose) return verbose.error();
  ctx.log = pkg::logging::NewWithOptions(*verbose, false);
  if (cmd.CalledAs() == "version" || cmd.CalledAs() == "help") return std::nullopt;
  auto config = pkg::config::LoadConfig(cmd);
  if (!config) return config.error();
  ctx.config = std::make_shared<const pkg::config::OrvexConfig>(*config);
  // From here on no log line shows the token or the service URL's password.
  ctx.log->SetRedactor([cfg = ctx.config](std::string& text) { pkg::api::Redact(*cfg, text); });
  ctx.log->Debug("Orvex Url: " + config->OrvexUrl);
  if (newClient) {
    auto client = newClient(ctx, *ctx.config);
    if (!client.ok()) return client.error();
    ctx.client = std::move(client).value();
  }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<platform::cli::Command> NewRootCmd(pkg::config::Context& ctx,
                                                   ClientFactory newClient) {
  auto root = std::make_unique<platform::cli::Command>();
  root->Use = "orvex";
  root->Long = kLong;
  root->Version = pkg::build::App().Version;
  root->PersistentPreRun = [&ctx, newClient = std::move(newClient)](
                               platform::cli::Command& cmd, const std::vector<std::string>&) {
    return preRun(ctx, newClient, cmd);
  };
  auto& flags = root->PersistentFlags();
  flags.Count("verbose", "v", "increase verbosity");
  flags.String("url", "u", kDefaultUrl, "api url including port");
  flags.String("token", "t", "", "token for auth to api");
  flags.String("output", "o", "pretty", "output format (json|pretty)").values = {"json", "pretty"};
  root->AddCommand(NewVersionCmd(ctx));
  return root;
}

int Run(platform::cli::Command& root, const pkg::config::Context& ctx,
        const std::vector<std::string>& args) {
  auto out = [](std::string_view text) { platform::output::Stdout().Write(text); };
  // An error's text may carry what a server sent; once the configuration is known, its secrets
  // are masked there.
  auto err = [&ctx](std::string_view text) {
    std::string shown(text);
    if (ctx.config) pkg::api::Redact(*ctx.config, shown);
    platform::output::Stderr().Write(shown);
  };
  return platform::cli::Execute(root, args, out, err);
}

int Execute(platform::cli::Command& root, const pkg::config::Context& ctx, int argc, char** argv) {
  if (StartedFromDesktop()) {
    platform::output::Stderr().Write(
        "This is a command line tool.\n\nYou need to open cmd.exe and run it from there.\n");
    std::this_thread::sleep_for(std::chrono::seconds(5));
    return 1;
  }
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return Run(root, ctx, args);
}

}  // namespace orvex::cmd
