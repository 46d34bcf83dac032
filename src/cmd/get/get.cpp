#include "cmd/get/get.h"

#include "cmd/get/packages.h"
#include "cmd/get/threatactor.h"

namespace orvex::cmd::get {

std::unique_ptr<platform::cli::Command> NewGetCmd() {
  auto get = std::make_unique<platform::cli::Command>();
  get->Use = "get";
  get->Short = "get dependency information";
  get->Long = "Retrieve dependency data.";
  get->AddCommand(NewPackageCmd());
  get->AddCommand(NewThreatActorCmd());
  return get;
}

std::string UsageLine(const platform::cli::Command& cmd) {
  std::string line;
  if (cmd.Parent() != nullptr) line = cmd.Parent()->CommandPath() + " ";
  // Every command has at least its help flag, so the usage line always ends in " [flags]".
  return line + cmd.Use + " [flags]";
}

Status CheckSingleArgument(const platform::cli::Command& cmd, const std::vector<std::string>& args,
                           std::string_view missingMessage) {
  if (args.empty()) {
    std::string message(missingMessage);
    size_t at = message.find("%s");
    if (at != std::string::npos) message.replace(at, 2, UsageLine(cmd));
    return Error(message);
  }
  if (args.size() > 1) {
    return Error("too many arguments provided, expected 1 but got " + std::to_string(args.size()));
  }
  return std::nullopt;
}

std::optional<std::string> BulkPath(const std::string& arg) {
  constexpr std::string_view kPrefix = "file:";
  if (arg.compare(0, kPrefix.size(), kPrefix) != 0) return std::nullopt;
  return arg.substr(kPrefix.size());
}

}  // namespace orvex::cmd::get
