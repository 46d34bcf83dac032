/*
 * Declares the foreign-influence query and its two forms. NewFiCmd fills a Query with the help
 * text, the argument check and the two handlers, and NewQueryCmd makes the command from it. The
 * single form passes its text to the service layer as given, while the bulk form parses the whole
 * list first and sends one request; both print through fi::OutputResults.
 */
#include "cmd/get/fi.h"

#include <utility>

#include "cmd/get/bulk.h"
#include "cmd/get/packages.h"
#include "pkg/foreigninfluence/fi.h"
#include "pkg/foreigninfluence/get.h"
#include "platform/output/writer.h"

namespace orvex::cmd::get {

namespace fi = pkg::foreigninfluence;

namespace {

Status validateFiArgs(const platform::cli::Command& cmd, const Args& args) {
  return CheckSingleArgument(
      cmd, args, "package argument",
      {std::string("orvex get fi ") + kExamplePackage, "orvex get fi file:packages.txt"});
}

// The single form: one package as system:name.
Status processSinglePackage(const Context& ctx, const std::string& packageText) {
  auto answer = fi::GetSinglePackage(ctx, packageText);
  if (!answer.ok()) return std::move(answer).error();
  return fi::OutputResults(ctx.form, *answer, ctx.output());
}

// The bulk form (one request for all): every line is parsed before the one request is sent.
Status processBulkPackages(const Context& ctx, const std::string& path) {
  // One malformed line ends the run here, before GetBulkPackages is called, so a list is not asked
  // for in part.
  auto packages = ParseAllLines<pkg::handlers::PackageRequest>(
      ctx, path, "failed to read packages file", fi::ParsePackage);
  if (!packages.ok()) return packages.error();
  auto answer = fi::GetBulkPackages(ctx, *packages);
  if (!answer.ok()) return std::move(answer).error();
  // If printing fails, the notes on unasked packages are not written either.
  if (auto failed = fi::OutputResults(ctx.form, *answer, ctx.output())) return failed;
  // The answer stands as printed; what the request could not hold is told after it.
  for (const std::string& line : fi::UnaskedPackages(*packages)) {
    // Standard error keeps these notes apart from the answer, which a caller may be parsing as
    // JSON.
    platform::output::Stderr().Write(line + "\n");
  }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<platform::cli::Command> NewFiCmd(const Context& ctx) {
  // A std::string, since the + joins below need a string object on one side.
  const std::string example = kExamplePackage;
  Query<> q;
  q.use = "fi [package|file:path]";
  q.shortText = "get foreign influence data for packages";
  q.longText =
      "Get foreign influence data for packages or bulk package lists.\n\nSupported formats:\n  "
      "Single package: " +
      example +
      "\n  Bulk packages:  file:mypackages.txt\n\nPackage format: SYSTEM:NAME where SYSTEM is one "
      "of: GO, NPM, PYPI, MAVEN\n\nFor bulk packages, create a text file with one package per "
      "line:\n  nuget:messagepack\n  " +
      example + "\n  pypi:requests";
  q.example = "  orvex get fi " + example + "\n  orvex get fi file:packages.txt";
  q.check = PlainCheck(validateFiArgs);
  q.single = PlainForm(processSinglePackage);
  q.bulk = PlainForm(processBulkPackages);
  return NewQueryCmd(ctx, std::move(q));
}

}  // namespace orvex::cmd::get
