/*
 * Builds the version command, whose action logs the name, version, build date and commit as
 * aligned info entries. It writes through the run's logger, so the pre-run hook must have set that
 * first, and the run record must outlive the command.
 */
#include "cmd/version.h"

#include "pkg/build/build.h"

namespace orvex::cmd {
namespace {

// "%-11s %s"
std::string Line(std::string label, const std::string& value) {
  // Pads "Name:" from 5 to 11 characters; "Build Date:" already has 11, so all values start in the
  // same column.
  if (label.size() < 11) label.resize(11, ' ');
  return label + " " + value;
}

}  // namespace

Status printVersion(const pkg::config::Context& ctx) {
  const auto& log = ctx.log;
  const pkg::build::AppInfo app = pkg::build::App();
  log->Info(Line("Name:", app.Name));
  log->Info(Line("Version:", app.Version));
  log->Info(Line("Build Date:", app.BuildDate));
  log->Info(Line("Git Commit:", app.GitCommit));
  return std::nullopt;
}

std::unique_ptr<platform::cli::Command> NewVersionCmd(const pkg::config::Context& ctx) {
  auto versionCmd = std::make_unique<platform::cli::Command>();
  versionCmd->Use = "version";
  versionCmd->Short = "Print version information";
  versionCmd->Long = "Print detailed version information about " + pkg::build::App().Name;
  versionCmd->Run = [&ctx](platform::cli::Command&, const std::vector<std::string>&) {
    return printVersion(ctx);
  };
  return versionCmd;
}

}  // namespace orvex::cmd
