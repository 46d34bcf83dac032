/*
 * Turns dependency files into a package list, as plain text that other commands take as a list
 * file or as JSON with more detail. NewDepsCmd ties the flag and help text to runDeps, which reads
 * the options, leaves finding and parsing to pkg::deps::Collect, and formats the result. Collect
 * reports back through callbacks, and the number of skipped files decides the final status once
 * the list is out.
 */
#include "cmd/deps.h"

#include <string>
#include <vector>

#include "pkg/config/config.h"
#include "pkg/deps/collect.h"
#include "pkg/deps/deps.h"
#include "platform/json/value.h"
#include "platform/json/writer.h"
#include "platform/output/form.h"
#include "platform/output/writer.h"

namespace orvex::cmd {
namespace {

namespace json = platform::json;

constexpr char kLong[] =
    "List the packages that a project's dependency files name, one package per line, as a list\n"
    "file for \"get package\" and \"get fi\" holds them. Each PATH is a dependency file or a\n"
    "folder, meaning the known files directly inside it (with --recursive also those in its\n"
    "subfolders, except node_modules, vendor, testdata and hidden folders); no PATH means the\n"
    "current folder. Each package is listed once, in order of first appearance. With -o json\n"
    "each package comes with the files that name it and their versions. A package taken from\n"
    "git or a URL instead of its registry is listed only with -o json, with its source. A file\n"
    "found in a folder that cannot be read is left out with a line on standard error, and the\n"
    "run fails after printing the others.\n"
    "\n"
    "Files read:\n"
    "  npm    package-lock.json, npm-shrinkwrap.json, yarn.lock, pnpm-lock.yaml\n"
    "  go     go.mod\n"
    "  pypi   requirements.txt, requirements-*.txt, requirements_*.txt, *-requirements.txt,\n"
    "         *_requirements.txt, requirements*.in, requirements/*.txt, Pipfile.lock,\n"
    "         poetry.lock, uv.lock\n"
    "  maven  pom.xml, gradle.lockfile\n"
    "  nuget  packages.lock.json, packages.config, *.csproj\n"
    "  Software bills of materials, of packages of any of these systems (by their package URLs):\n"
    "  CycloneDX  bom.json, *.cdx.json, bom.xml, *.cdx.xml (spec versions 1.2 to 1.6)\n"
    "  SPDX       *.spdx.json, *.spdx (tag-value; SPDX 2.2 and 2.3)\n"
    "  and, named on the command line, a file of another name that holds one of them.\n"
    "\n"
    "Only local files are read: no request is sent and no token is needed. Write lists without\n"
    "-v, whose debug lines go to standard output too.";

constexpr char kExample[] =
    "  orvex deps package-lock.json > packages.txt && orvex get fi file:packages.txt\n"
    "  orvex get fi file:<(orvex deps .)\n"
    "  orvex deps -r ~/src/project -o json\n"
    "  orvex deps vendor.cdx.json > packages.txt";

// Keeps the order of the texts. An empty vector still gives a list value, so "files" and
// "versions" have the same type in every item.
json::Value ListOf(const std::vector<std::string>& texts) {
  json::Value::List list;
  for (const auto& text : texts) list.emplace_back(text);
  return json::Value(std::move(list));
}

Status runDeps(const pkg::config::Context& ctx, platform::cli::Command& cmd,
               const std::vector<std::string>& args) {
  // Both options are read before Collect runs, so a bad one ends the run with no file collected.
  auto recursive = cmd.Flags().GetBool("recursive");
  if (!recursive) return recursive.error();
  auto outputFormat = pkg::config::LoadOutputFormat(cmd);
  if (!outputFormat) return outputFormat.error();
  const std::vector<std::string> paths = args.empty() ? std::vector<std::string>{"."} : args;
  // A file found in a folder that cannot be read is named on standard error and left out; the
  // others are printed, and the run fails after them.
  size_t unread = 0;
  // The callbacks refer to ctx and to the local counter, so Collect must not keep them past this
  // call. Skips and warnings go to standard error, which keeps them out of a list redirected from
  // standard output.
  auto packages = pkg::deps::Collect(
      paths, *recursive, [&ctx](const std::string& line) { ctx.log->Debug(line); },
      [&unread](const std::string& path, const std::string& reason) {
        ++unread;
        platform::output::Stderr().Write("skipped " + pkg::deps::ShownPath(path) + ": " + reason +
                                         "\n");
      },
      [](const std::string& line) { platform::output::Stderr().Write("warning: " + line + "\n"); });
  // An error of Collect as a whole ends the run with no list printed, unlike a skipped file, which
  // just adds to the count.
  if (!packages) return packages.error();
  // Decided before printing but returned after it: with two skipped files the list is still
  // written, then the run fails with "2 dependency files could not be read".
  const Status failed =
      unread == 0 ? Status()
                  : Status(Error(std::to_string(unread) + " dependency files could not be read"));
  platform::output::Writer& out = ctx.output();
  if (platform::output::FormOf(*outputFormat) == platform::output::Form::Json) {
    std::vector<json::Value> items;
    items.reserve(packages->size());
    for (const auto& package : *packages) {
      // Members of an object come out in byte order of their keys: files, package, source,
      // versions.
      json::Value::Object item;
      item["files"] = ListOf(package.files);
      item["package"] = json::Value(package.package);
      // The key is left out for a registry package, so its presence marks one taken from
      // elsewhere.
      if (!package.source.empty()) item["source"] = json::Value(package.source);
      item["versions"] = ListOf(package.versions);
      items.emplace_back(std::move(item));
    }
    // A failure to print takes precedence over the unread files, as one status is returned.
    if (auto e = json::PrintIndentedList(items, out)) return e;
    return failed;
  }
  std::string text;
  // A package whose code comes from elsewhere is not the registry's: a list asks for none such.
  for (const auto& package : *packages) {
    if (package.source.empty()) text += package.package + "\n";
  }
  // With no registry package to list, nothing is written, not even a blank line.
  if (!text.empty()) out.Write(text);
  return failed;
}

}  // namespace

std::unique_ptr<platform::cli::Command> NewDepsCmd(const pkg::config::Context& ctx) {
  auto depsCmd = std::make_unique<platform::cli::Command>();
  depsCmd->Use = "deps [PATH...]";
  depsCmd->Short = "List the packages named by a project's dependency files";
  depsCmd->Long = kLong;
  depsCmd->Example = kExample;
  depsCmd->Flags().Bool("recursive", "r", "also read the dependency files of subfolders");
  // Holds ctx by reference, so ctx must outlive the command; what is filled in before the run is
  // seen by runDeps.
  depsCmd->Run = [&ctx](platform::cli::Command& cmd, const std::vector<std::string>& args) {
    return runDeps(ctx, cmd, args);
  };
  return depsCmd;
}

}  // namespace orvex::cmd
