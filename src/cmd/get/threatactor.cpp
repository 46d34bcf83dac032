#include "cmd/get/threatactor.h"

#include "cmd/get/get.h"
#include "cmd/root.h"
#include "pkg/threatactor/get.h"
#include "pkg/threatactor/threatactor.h"
#include "platform/json/writer.h"
#include "platform/output/form.h"

namespace orvex::cmd::get {

std::unique_ptr<platform::cli::Command> NewThreatActorCmd() {
  auto cmd = std::make_unique<platform::cli::Command>();
  cmd->Use = "threat-actor";
  cmd->Short = "search threat actors by github username or email";
  cmd->Long =
      "Search for threat actors by GitHub username or email.\n\nExactly one of --username or "
      "--email must be provided.";
  cmd->Example = std::string(
                     "  orvex get threat-actor --username octocat\n  orvex get "
                     "threat-actor --email ") +
                 kExampleEmail + "\n  orvex get threat-actor --username octocat --output json";
  cmd->Flags().String("username", "", "", "GitHub username to search threat actors by");
  cmd->Flags().String("email", "", "", "email address to search threat actors by");
  cmd->Args = [](platform::cli::Command& c, const std::vector<std::string>& args) {
    return validateThreatActorArgs(c, args);
  };
  cmd->Run = [](platform::cli::Command& c, const std::vector<std::string>&) -> Status {
    const auto& ctx = ContextOf(c);
    auto cfg = pkg::config::ConfigFrom(ctx);
    auto username = c.Flags().GetString("username");
    if (!username.ok()) return username.error();
    auto email = c.Flags().GetString("email");
    if (!email.ok()) return email.error();

    std::string query;
    Result<platform::json::Value> results = Error("internal error: no query provided");
    if (!username->empty()) {
      query = *username;
      results = pkg::threatactor::GetByGitHubUsername(ctx, query);
    } else if (!email->empty()) {
      query = *email;
      results = pkg::threatactor::GetByEmail(ctx, query);
    }
    if (!results.ok()) return results.error();
    if (platform::output::PrintsJson(cfg->OutputFormat)) {
      return platform::json::PrintIndented(*results);
    }
    return pkg::threatactor::OutputPretty(ctx, *results, query);
  };
  return cmd;
}

Status validateThreatActorArgs(const platform::cli::Command& cmd, const std::vector<std::string>&) {
  auto username = cmd.Flags().GetString("username");
  if (!username.ok()) return username.error();
  auto email = cmd.Flags().GetString("email");
  if (!email.ok()) return email.error();
  if (username->empty() && email->empty()) {
    std::string message =
        "missing required search input\n\nUsage:\n  " + UsageLine(cmd) +
        "\n\nExamples:\n  orvex get threat-actor --username octocat\n  orvex get threat-actor "
        "--email " +
        kExampleEmail + "\n\nFor more information, run: orvex get threat-actor --help";
    return Error(message);
  }
  if (!username->empty() && !email->empty()) {
    return Error("provide exactly one of --username or --email (not both)");
  }
  return std::nullopt;
}

}  // namespace orvex::cmd::get
