/*
 * Holds the untemplated part that the query commands share: the argument check with its messages,
 * the test for list files, and the building of the command record. NewQueryCmd has the check run
 * first and the action after it, where BulkPath decides between the list form and the single form.
 * Nothing here keeps state between calls.
 */
#include "cmd/get/query.h"

namespace orvex::cmd::get {

std::string UsageLine(const platform::cli::Command& cmd) {
  std::string line;
  // A command not attached to a parent has no path to prepend, so its line starts with its own Use
  // text.
  if (cmd.Parent() != nullptr) line = cmd.Parent()->CommandPath() + " ";
  // Every command has at least its help flag, so the usage line always ends in " [flags]".
  return line + cmd.Use + " [flags]";
}

std::string MissingMessage(const platform::cli::Command& cmd, std::string_view subject,
                           const std::vector<std::string>& examples) {
  std::string message = "missing required " + std::string(subject) + "\n\nUsage:\n  " +
                        UsageLine(cmd) + "\n\nExamples:";
  for (const auto& example : examples) message += "\n  " + example;
  return message + "\n\nFor more information, run: orvex get " + cmd.Name() + " --help";
}

Status CheckSingleArgument(const platform::cli::Command& cmd, const Args& args,
                           std::string_view subject, const std::vector<std::string>& examples) {
  // Only the number of arguments is tested, so a single empty text passes. Callers may read
  // args.front() once this check has succeeded.
  if (args.empty()) return Error(MissingMessage(cmd, subject, examples));
  if (args.size() > 1) {
    return Error("too many arguments provided, expected 1 but got " + std::to_string(args.size()));
  }
  return std::nullopt;
}

std::optional<std::string> BulkPath(const std::string& arg) {
  constexpr std::string_view kPrefix = "file:";
  // compare clips to the length of the text, so a short "fil" is simply unequal.
  // "file:packages.txt" gives "packages.txt", while "file:" gives an empty path rather than
  // nullopt and so still selects the list form.
  if (arg.compare(0, kPrefix.size(), kPrefix) != 0) return std::nullopt;
  return arg.substr(kPrefix.size());
}

namespace detail {

// Reads just the four texts of the record. Flags are registered by NewQueryCmd on the command
// returned here.
std::unique_ptr<platform::cli::Command> NewCommand(
    const Query<NoOptions>& texts,
    std::function<Status(platform::cli::Command&, const Args&)> check,
    std::function<Status(platform::cli::Command&, const Args&)> run) {
  auto cmd = std::make_unique<platform::cli::Command>();
  cmd->Use = texts.use;
  cmd->Short = texts.shortText;
  cmd->Long = texts.longText;
  cmd->Example = texts.example;
  cmd->Args = std::move(check);
  cmd->Run = std::move(run);
  return cmd;
}

std::string FlagText(const platform::cli::Command& cmd, const char* name) {
  auto value = cmd.Flags().GetString(name);
  return value.ok() ? *value : std::string();
}

}  // namespace detail
}  // namespace orvex::cmd::get
