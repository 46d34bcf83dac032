#include "cmd/root.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "cmd/desktop_start.h"
#include "cmd/version.h"
#include "pkg/build/build.h"
#include "pkg/logging/logger.h"
#include "platform/cli/execute.h"
#include "platform/cli/fd_writer.h"

namespace orvex::cmd {
namespace {

// Process-wide state of the run: the logger, the last context built by the hook, and the
// service client factory.
std::shared_ptr<pkg::logging::Logger> log;
pkg::config::Context ctx;
ClientFactory& clientFactory() {
  static ClientFactory factory;
  return factory;
}

constexpr char kLong[] =
    "A tool to interact with the Orvex platform from the comfort of your terminal by "
    "Brankel.\n\nThis tool is configured using command line flags and environment variables. "
    "Command line flags take precedence over environment variables.\n\nAvailable environment "
    "variables:\n- ORVEX_API_TOKEN: API token for authentication\n- ORVEX_URL: Orvex api url\n- "
    "ORVEX_OUTPUT: Output format (json|pretty)\n";

constexpr char kDefaultUrl[] = "https://app.orvex.io/api";

// Prepares every run that reaches an action: logger, then (except for version and help) the
// configuration and the service client.
Status preRun(platform::cli::Command& cmd, const std::vector<std::string>&) {
  auto verbose = cmd.Root().PersistentFlags().GetCount("verbose");
  if (!verbose) return verbose.error();
  log = pkg::logging::NewWithOptions(*verbose, false);
  ctx = pkg::config::Context().WithValue(pkg::config::kLogKey, log);
  if (cmd.CalledAs() == "version" || cmd.CalledAs() == "help") {
    cmd.SetContext(ctx);
    return std::nullopt;
  }
  auto config = pkg::config::LoadConfig(cmd);
  if (!config) return config.error();
  log->Debug("Orvex Url: " + config->OrvexUrl);
  auto shared = std::make_shared<const pkg::config::OrvexConfig>(*config);
  ctx = ctx.WithValue(pkg::config::kConfigKey, shared);
  // The service client is created here once the lead connects it through SetClientFactory.
  if (clientFactory()) clientFactory()(ctx, *shared);
  cmd.SetContext(ctx);
  return std::nullopt;
}

}  // namespace

std::unique_ptr<platform::cli::Command> NewRootCmd() {
  auto root = std::make_unique<platform::cli::Command>();
  root->Use = "orvex";
  root->Long = kLong;
  root->Version = pkg::build::App().Version;
  root->PersistentPreRun = preRun;
  auto& flags = root->PersistentFlags();
  flags.Count("verbose", "v", "increase verbosity");
  flags.String("url", "u", kDefaultUrl, "api url including port");
  flags.String("token", "t", "", "token for auth to api");
  flags.String("output", "o", "pretty", "output format (json|pretty)");
  root->AddCommand(NewVersionCmd());
  return root;
}

platform::cli::Command& RootCmd() {
  static std::unique_ptr<platform::cli::Command> root = NewRootCmd();
  return *root;
}

const pkg::config::Context& ContextOf(const platform::cli::Command& cmd) {
  const auto* c = std::any_cast<pkg::config::Context>(&cmd.Context());
  if (c == nullptr) {
    std::fprintf(stderr, "internal error: command %s has no context\n", cmd.Name().c_str());
    std::abort();
  }
  return *c;
}

void SetClientFactory(ClientFactory factory) {
  clientFactory() = std::move(factory);
}

int Run(const std::vector<std::string>& args) {
  return platform::cli::Execute(RootCmd(), args, platform::cli::FdWriter(1),
                                platform::cli::FdWriter(2));
}

void Execute(int argc, char** argv) {
  if (StartedFromDesktop()) {
    platform::cli::FdWriter(2)(
        "This is a command line tool.\n\nYou need to open cmd.exe and run it from there.\n");
    std::this_thread::sleep_for(std::chrono::seconds(5));
    std::exit(1);
  }
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  if (Run(args) != 0) std::exit(1);
}

}  // namespace orvex::cmd
