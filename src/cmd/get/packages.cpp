#include "cmd/get/packages.h"

#include "cmd/get/bulk.h"
#include "pkg/packages/get.h"
#include "pkg/packages/packages.h"

namespace orvex::cmd::get {

namespace {

Status validatePackageArgs(const platform::cli::Command& cmd, const Args& args) {
  return CheckSingleArgument(
      cmd, args, "package argument",
      {std::string("orvex get package ") + kExamplePackage, "orvex get package file:packages.txt"});
}

// The single form: a failure to ask the service, or its refusal, fails the command.
Status pkgProcessSinglePackage(const Context& ctx, const std::string& packageText) {
  auto lookup = pkg::packages::GetSinglePackage(ctx, packageText);
  if (!lookup.ok()) return lookup.error();
  // A package the service could not be asked about, or refused, is a failure here, not an
  // empty answer.
  if (lookup->failure) return lookup->failure;
  std::vector<platform::json::Value> found;
  found.push_back(std::move(lookup->answer));
  return pkg::packages::OutputResults(ctx.form, found, {}, ctx.output());
}

// The bulk form (collecting): every line is looked up; those that found nothing are listed at
// the end.
Status pkgProcessBulkPackages(const Context& ctx, const std::string& path) {
  auto lines = ReadList(ctx, path, "failed to read packages file");
  if (!lines.ok()) return lines.error();
  pkg::packages::BulkResult result;
  {
    auto progress = BulkProgress(ctx, lines->size());
    result = pkg::packages::GetBulkPackages(ctx, *lines, [&progress] { progress.Step(); });
  }
  if (auto failed =
          pkg::packages::OutputResults(ctx.form, result.found, result.notFound, ctx.output())) {
    return failed;
  }
  // The answer printed stays as it is, but a script must be able to tell "nothing known" from
  // "nothing asked".
  if (result.failed > 0) {
    return Error("failed to look up " + std::to_string(result.failed) + " of " +
                 std::to_string(lines->size()) + " packages");
  }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<platform::cli::Command> NewPackageCmd(const Context& ctx) {
  const std::string example = kExamplePackage;
  Query<> q;
  q.use = "package [package|file:path]";
  q.shortText = "get data for packages";
  q.longText =
      "Get data for a package or bulk package lists.\n\nSupported formats:\n  Single package: " +
      example +
      "\n  Bulk packages:  file:mypackages.txt\n\nFor bulk packages, create a text file with one "
      "package per line:\n  nuget:messagepack\n  " +
      example + "\n  pypi:requests";
  q.example = "  orvex get package " + example + "\n  orvex get package file:packages.txt";
  q.check = PlainCheck(validatePackageArgs);
  q.single = PlainForm(pkgProcessSinglePackage);
  q.bulk = PlainForm(pkgProcessBulkPackages);
  return NewQueryCmd(ctx, std::move(q));
}

}  // namespace orvex::cmd::get
