#include "cmd/get/packages.h"

#include "cmd/get/bulk.h"
#include "cmd/get/get.h"
#include "cmd/root.h"
#include "pkg/packages/get.h"
#include "pkg/packages/packages.h"

namespace orvex::cmd::get {

std::unique_ptr<platform::cli::Command> NewPackageCmd() {
  const std::string example = kExamplePackage;
  auto cmd = std::make_unique<platform::cli::Command>();
  cmd->Use = "package [package|file:path]";
  cmd->Short = "get data for packages";
  cmd->Long =
      "Get data for a package or bulk package lists.\n\nSupported formats:\n  Single package: " +
      example +
      "\n  Bulk packages:  file:mypackages.txt\n\nFor bulk packages, create a text file with one "
      "package per line:\n  nuget:messagepack\n  " +
      example + "\n  pypi:requests";
  cmd->Example = "  orvex get package " + example + "\n  orvex get package file:packages.txt";
  cmd->Args = [](platform::cli::Command& c, const std::vector<std::string>& args) {
    return validatePackageArgs(c, args);
  };
  cmd->Run = [](platform::cli::Command& c, const std::vector<std::string>& args) -> Status {
    const auto& ctx = ContextOf(c);
    auto cfg = pkg::config::ConfigFrom(ctx);
    if (auto path = BulkPath(args.front())) return pkgProcessBulkPackages(ctx, *cfg, *path);
    return pkgProcessSinglePackage(ctx, *cfg, args.front());
  };
  return cmd;
}

Status validatePackageArgs(const platform::cli::Command& cmd,
                           const std::vector<std::string>& args) {
  return CheckSingleArgument(cmd, args,
                             std::string("missing required package argument\n\nUsage:\n  "
                                         "%s\n\nExamples:\n  orvex get package ") +
                                 kExamplePackage +
                                 "\n  orvex get package file:packages.txt\n\nFor more "
                                 "information, run: orvex get package --help");
}

Status pkgProcessSinglePackage(const pkg::config::Context& ctx, const pkg::config::OrvexConfig& cfg,
                               const std::string& packageText) {
  auto lookup = pkg::packages::GetSinglePackage(ctx, packageText);
  if (!lookup.ok()) return lookup.error();
  // A package the service could not be asked about, or refused, is a failure here, not an
  // empty answer.
  if (lookup->failure) return lookup->failure;
  std::vector<platform::json::Value> found;
  found.push_back(std::move(lookup->answer));
  return pkg::packages::OutputResults(cfg, found, {});
}

Status pkgProcessBulkPackages(const pkg::config::Context& ctx, const pkg::config::OrvexConfig& cfg,
                              const std::string& path) {
  auto lines = ReadList(ctx, path, "failed to read packages file");
  if (!lines.ok()) return lines.error();
  auto result = pkg::packages::GetBulkPackages(ctx, *lines);
  return pkg::packages::OutputResults(cfg, result.found, result.notFound);
}

}  // namespace orvex::cmd::get
