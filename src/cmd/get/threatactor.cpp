/*
 * Builds the threat-actor command, whose input comes from two flags instead of an argument.
 * NewQueryCmd copies the flags into ThreatActorOptions, the check makes sure that exactly one is
 * filled, and the search relies on that to choose its request. The answer is printed as indented
 * JSON or in the readable form, depending on the run's output form.
 */
#include "cmd/get/threatactor.h"

#include "pkg/threatactor/get.h"
#include "pkg/threatactor/threatactor.h"
#include "platform/json/writer.h"
#include "platform/output/form.h"

namespace orvex::cmd::get {

namespace {

// The e-mail address used in the texts of the threat-actor command.
constexpr const char* kExampleEmail = "someone@example.com";

// The flags of the threat-actor search.
struct ThreatActorOptions {
  // An empty text means not given, so passing --username "" counts the same as leaving the flag
  // out.
  std::string username;
  std::string email;
};

// Exactly one of --username and --email must be given; positional arguments are ignored.
Status validateThreatActorArgs(const platform::cli::Command& cmd,
                               const ThreatActorOptions& options) {
  // Both flags empty gives the usage message. With one filled, neither this test nor the next
  // applies and the check succeeds.
  if (options.username.empty() && options.email.empty()) {
    return Error(MissingMessage(cmd, "search input",
                                {"orvex get threat-actor --username octocat",
                                 std::string("orvex get threat-actor --email ") + kExampleEmail}));
  }
  if (!options.username.empty() && !options.email.empty()) {
    return Error("provide exactly one of --username or --email (not both)");
  }
  return std::nullopt;
}

// Searches by whichever flag was given and prints the answer.
Status processThreatActorSearch(const Context& ctx, const ThreatActorOptions& options) {
  // The check has already ruled out both and neither, so testing one flag is enough: with only
  // --email given this is false and the address is used.
  bool byUsername = !options.username.empty();
  // Both branches are fields of `options`, so this refers to the chosen one without a copy and is
  // valid as long as `options` is.
  const std::string& query = byUsername ? options.username : options.email;
  auto results = byUsername ? pkg::threatactor::GetByGitHubUsername(ctx, query)
                            : pkg::threatactor::GetByEmail(ctx, query);
  if (!results.ok()) return results.error();
  // JSON output prints the answer alone; the readable form also receives the text searched for.
  if (ctx.form == platform::output::Form::Json) {
    return platform::json::PrintIndented(*results, ctx.output());
  }
  return pkg::threatactor::OutputPretty(ctx.output(), *results, query);
}

}  // namespace

std::unique_ptr<platform::cli::Command> NewThreatActorCmd(const Context& ctx) {
  Query<ThreatActorOptions> q;
  q.use = "threat-actor";
  q.shortText = "search threat actors by github username or email";
  q.longText =
      "Search for threat actors by GitHub username or email.\n\nExactly one of --username or "
      "--email must be provided.";
  q.example = std::string(
                  "  orvex get threat-actor --username octocat\n  orvex get "
                  "threat-actor --email ") +
              kExampleEmail + "\n  orvex get threat-actor --username octocat --output json";
  q.flags = {
      {"username", "GitHub username to search threat actors by", &ThreatActorOptions::username},
      {"email", "email address to search threat actors by", &ThreatActorOptions::email},
  };
  // Positional arguments are dropped here, so `orvex get threat-actor octocat` still reports
  // missing search input.
  q.check = [](const platform::cli::Command& c, const Args&, const ThreatActorOptions& o) {
    return validateThreatActorArgs(c, o);
  };
  // The unnamed text is the first positional argument, unused like the rest. Without a bulk form,
  // a "file:" argument has no effect either.
  q.single = [](const Context& run, const ThreatActorOptions& o, const std::string&) {
    return processThreatActorSearch(run, o);
  };
  return NewQueryCmd(ctx, std::move(q));
}

}  // namespace orvex::cmd::get
