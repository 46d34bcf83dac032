#include "pkg/packages/get.h"

#include "pkg/api/ahead.h"
#include "pkg/api/path.h"
#include "pkg/api/send.h"
#include "platform/format/quote.h"
#include "platform/text/unicode.h"

namespace orvex::pkg::packages {

namespace {

// The request path of a package text: "/package/" + SYSTEM + "/" + name.
Result<std::string> PackagePath(const std::string& packageText) {
  size_t colon = packageText.find(':');
  if (colon == std::string::npos) {
    return Error("package format should be 'system:name', got: " + packageText);
  }
  // The name keeps any further colons and its slashes; neither part may leave its place in
  // the path.
  auto system = api::PathPart(platform::text::ToUpper(packageText.substr(0, colon)));
  auto name = api::PathPart(std::string_view(packageText).substr(colon + 1));
  if (!system.ok() || !name.ok()) {
    return Error::Wrap("invalid package " + platform::format::Quote(packageText),
                       system.ok() ? name.error() : system.error());
  }
  return "/package/" + *system + "/" + *name;
}

}  // namespace

Result<Lookup> GetSinglePackage(const config::Context& ctx, const std::string& packageText) {
  const auto& log = ctx.log;
  auto path = PackagePath(packageText);
  if (!path.ok()) return path.error();

  Lookup lookup;
  auto answer = api::Send(ctx, "GET", *path, api::Holder::Object);
  if (answer.ok()) lookup.status = answer->status;
  if (!answer.ok()) {
    log->Debug("failed to get package: " + packageText, answer.error());
    lookup.failure = Error::Wrap("failed to get package", answer.error());
    return lookup;
  }
  if (auto refused = api::ErrorAnswer(*answer)) {
    log->Debug(refused->message());
    lookup.failure = std::move(refused);
    return lookup;
  }
  lookup.answer = std::move(answer->value);
  return lookup;
}

BulkResult GetBulkPackages(const config::Context& ctx, const std::vector<std::string>& packages,
                           const std::function<void()>& lineDone) {
  const auto& log = ctx.log;
  BulkResult result;
  // A text that makes no request is passed over, as the loop passes over it.
  api::ListAhead ahead(
      ctx,
      [&packages] {
        std::vector<std::string> paths;
        for (const auto& text : packages) {
          if (auto path = PackagePath(text); path.ok()) paths.push_back(std::move(path).value());
        }
        return paths;
      },
      true);
  for (const auto& text : packages) {
    auto lookup = GetSinglePackage(ctx, text);
    if (!lookup.ok()) {
      log->Debug("failed to get package " + text + "\n", lookup.error());
      result.notFound.push_back(text);
    } else if (lookup->answer.is_object()) {
      result.found.push_back(std::move(lookup->answer));
    } else {
      // Not found; but a service that could not be asked, or refused for another reason than
      // not knowing the package, leaves the answer unknown.
      if (lookup->failure && lookup->status != 404) ++result.failed;
      result.notFound.push_back(text);
    }
    if (lineDone) lineDone();
  }
  return result;
}

}  // namespace orvex::pkg::packages
