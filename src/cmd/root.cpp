#include "cmd/root.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "cmd/desktop_start.h"
#include "cmd/version.h"
#include "pkg/api/redact.h"
#include "pkg/build/build.h"
#include "pkg/config/transfer.h"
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

}  // namespace

Status MakeRun(pkg::config::Context& run, const platform::cli::Command& cmd, int64_t VerboseLevel,
               const pkg::api::Connection& connection) {
  run.log = pkg::logging::NewWithOptions(VerboseLevel, false);
  // version, help and deps send no request: they need no token and no client.
  if (cmd.CalledAs() == "version" || cmd.CalledAs() == "help" || cmd.CalledAs() == "deps") {
    return std::nullopt;
  }
  auto config = pkg::config::LoadConfig(cmd);
  if (!config) return config.error();
  auto transfer = pkg::config::LoadTransferSettings();
  if (!transfer) return transfer.error();
  run.config = std::make_shared<const pkg::config::OrvexConfig>(*config);
  run.form = platform::output::FormOf(config->OutputFormat);
  auto mask = std::make_shared<const pkg::api::SecretMask>(config->ApiToken, config->OrvexUrl);
  // From here on no log line shows the token or the service URL's password.
  run.log->SetRedactor([mask](std::string_view text, std::string& masked) {
    if (!mask->Finds(text)) return false;
    masked.assign(text);
    mask->Apply(masked);
    return true;
  });
  run.log->Debug("Orvex Url: " + config->OrvexUrl);
  pkg::api::Sending sending{transfer->parallel, transfer->retries,
                            [log = run.log](std::string_view line) { log->Debug(line); }};
  auto client = pkg::api::New(config->OrvexUrl, config->ApiToken, config->VerboseLevel > 2, mask,
                              connection, std::move(sending));
  if (!client.ok()) return client.error();
  run.client = std::move(client).value();
  return std::nullopt;
}

std::unique_ptr<platform::cli::Command> NewRootCmd(pkg::config::Context& ctx,
                                                   pkg::api::Connection connection) {
  auto root = std::make_unique<platform::cli::Command>();
  root->Use = "orvex";
  root->Long = kLong;
  root->Version = pkg::build::App().Version;
  auto& flags = root->PersistentFlags();
  // The hook reads the count the flag is bound to, whichever command the flag stood beside.
  platform::cli::Flag& verbose = flags.Count("verbose", "v", "increase verbosity");
  root->PersistentPreRun = [&ctx, &VerboseLevel = verbose.count,
                            connection = std::move(connection)](platform::cli::Command& cmd,
                                                                const std::vector<std::string>&) {
    return MakeRun(ctx, cmd, VerboseLevel, connection);
  };
  flags.String("url", "u", kDefaultUrl, "api url including port");
  flags.String("token", "t", "", "token for auth to api");
  flags.String("output", "o", "pretty", "output format (json|pretty)").values = {"json", "pretty"};
  root->AddCommand(NewVersionCmd(ctx));
  return root;
}

int Run(platform::cli::Command& root, const pkg::config::Context& ctx,
        const std::vector<std::string>& args) {
  auto out = [](std::string_view text) { platform::output::Stdout().Write(text); };
  // An error's text may carry what a server sent; once the client is made, the run's secrets
  // are masked there by the mask it shares with the logger.
  // The text may quote a whole answer, so it is copied only when there is something to mask.
  auto err = [&ctx](std::string_view text) {
    if (!ctx.client || !ctx.client->ShowsSecret(text)) {
      platform::output::Stderr().Write(text);
      return;
    }
    std::string shown(text);
    ctx.client->Mask(shown);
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
