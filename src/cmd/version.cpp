#include "cmd/version.h"

#include "cmd/root.h"
#include "pkg/build/build.h"

namespace orvex::cmd {
namespace {

// "%-11s %s"
std::string Line(std::string label, const std::string& value) {
  if (label.size() < 11) label.resize(11, ' ');
  return label + " " + value;
}

}  // namespace

Status printVersion(platform::cli::Command& cmd) {
  auto log = pkg::config::LoggerFrom(ContextOf(cmd));
  const pkg::build::AppInfo app = pkg::build::App();
  log->Info(Line("Name:", app.Name));
  log->Info(Line("Version:", app.Version));
  log->Info(Line("Build Date:", app.BuildDate));
  log->Info(Line("Git Commit:", app.GitCommit));
  return std::nullopt;
}

std::unique_ptr<platform::cli::Command> NewVersionCmd() {
  auto versionCmd = std::make_unique<platform::cli::Command>();
  versionCmd->Use = "version";
  versionCmd->Short = "Print version information";
  versionCmd->Long = "Print detailed version information about " + pkg::build::App().Name;
  versionCmd->Run = [](platform::cli::Command& cmd, const std::vector<std::string>&) {
    return printVersion(cmd);
  };
  return versionCmd;
}

}  // namespace orvex::cmd
