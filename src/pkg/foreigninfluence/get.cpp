#include "pkg/foreigninfluence/get.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "pkg/api/client.h"
#include "pkg/api/path.h"
#include "pkg/api/send.h"
#include "platform/format/quote.h"
#include "platform/json/writer.h"
#include "platform/memory/read_once.h"
#include "platform/text/unicode.h"

namespace orvex::pkg::foreigninfluence {
namespace {

// A body is quoted into pieces of this many bytes.
constexpr size_t kQuotedPiece = size_t{1} << 16;

// An answer that is not JSON, such as a web page served because the base URL points to the
// wrong place, is a failure: its body is quoted so that the user sees what came instead. A page
// that echoes the request back would show the token, so the run's secrets are masked in it.
// The body may be as large as an answer can be: it is trimmed and masked where it lies, and let
// go as it is quoted, so that the message is its only other copy.
Status CheckJsonAnswer(const config::Context& ctx, api::Answer& answer) {
  std::string type = answer.contentType;
  for (char& c : type) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (type.find("application/json") != std::string::npos) return std::nullopt;
  std::string& body = answer.body;
  std::string_view trimmed = platform::text::TrimSpace(body);
  const size_t from = static_cast<size_t>(trimmed.data() - body.data());
  body.erase(from + trimmed.size());
  body.erase(0, from);
  if (ctx.client) ctx.client->Mask(body);
  constexpr std::string_view kLead = "unexpected non-JSON response from API (response body = ";
  constexpr std::string_view kTail = "). Check that --url points to the correct Orvex API base URL";
  std::string message(kLead);
  QuoteConsuming(std::move(body), message, kTail);
  return Error(std::move(message));
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// A package text as a note shows it: as it stands when nothing in it needs escaping, else
// quoted with its escapes.
std::string Shown(const handlers::PackageRequest& package) {
  std::string text = package.PackageSystem + ":" + package.PackageName;
  std::string quoted = platform::format::Quote(text);
  if (quoted.size() == text.size() + 2 && text.find(' ') == std::string::npos) return text;
  return quoted;
}

}  // namespace

std::vector<std::string> UnaskedPackages(const std::vector<handlers::PackageRequest>& packages) {
  // The text that stands for each name in the request: the last one with that name.
  std::unordered_map<std::string_view, const handlers::PackageRequest*> asked;
  for (const auto& package : packages) asked[package.PackageName] = &package;
  std::vector<std::string> lines;
  std::unordered_set<std::string> told;  // system and name of each text already named
  for (const auto& package : packages) {
    const handlers::PackageRequest& kept = *asked[package.PackageName];
    std::string system = LowerAscii(package.PackageSystem);
    if (system == LowerAscii(kept.PackageSystem)) continue;
    std::string key = system;
    key.append(1, ':').append(package.PackageName);
    if (!told.insert(std::move(key)).second) continue;
    std::string shown = Shown(package);
    lines.push_back(shown + " was not asked: " + Shown(kept) +
                    " has the same name; ask for it alone with `orvex get fi " + shown + "`");
  }
  return lines;
}

void QuoteConsuming(std::string&& text, std::string& out, std::string_view tail) {
  // The quoted form is measured first, so that it is written once, with the tail, into room of
  // their exact size instead of being copied as it grows.
  out.reserve(out.size() + platform::format::QuotedSize(text) + tail.size());
  platform::memory::ReadOnce read(text.data(), text.size(), 4 * platform::memory::ReadOnce::kUnit);
  for (platform::format::QuotedPieces pieces(text, kQuotedPiece); pieces.Next();) {
    out.append(pieces.piece());
    read.Behind(text.data() + pieces.read());
  }
  out.append(tail);
  std::string().swap(text);
}

Result<handlers::PackageRequest> ParsePackage(const std::string& packageText) {
  size_t colon = packageText.find(':');
  if (colon == std::string::npos) {
    return Error("package format should be 'system:name', got: " + packageText);
  }
  return handlers::PackageRequest{packageText.substr(colon + 1), packageText.substr(0, colon)};
}

Result<platform::json::Value> GetSinglePackage(const config::Context& ctx,
                                               const std::string& packageText) {
  auto package = ParsePackage(packageText);
  if (!package.ok()) return package.error();
  // Neither part may leave its place in the path; the name keeps its slashes.
  auto system = api::PathPart(package->PackageSystem);
  auto name = api::PathPart(package->PackageName);
  if (!system.ok() || !name.ok()) {
    return Error::Wrap("invalid package " + platform::format::Quote(packageText),
                       system.ok() ? name.error() : system.error());
  }
  auto answer = api::Send(ctx, "GET", "/foci/present/" + *system + "/" + *name, api::Holder::Object,
                          {}, nullptr, api::OtherJson::Quote);
  if (!answer.ok()) return Error::Wrap("failed to get foci package data", answer.error());
  if (auto refused = api::ErrorAnswer(*answer)) return std::move(*refused);
  if (auto notJson = CheckJsonAnswer(ctx, *answer)) return std::move(*notJson);
  return std::move(answer->value);
}

std::string BulkRequestBody(const std::vector<handlers::PackageRequest>& packages) {
  handlers::GetPackagesFociInput input;
  for (const auto& package : packages) input[package.PackageName] = package;
  std::string body;
  platform::json::Encoder e(body, false);
  platform::json::EncodeValue(e, input);
  body.push_back('\n');
  return body;
}

Result<platform::json::Value> GetBulkPackages(
    const config::Context& ctx, const std::vector<handlers::PackageRequest>& packages) {
  std::string body = BulkRequestBody(packages);
  auto answer = api::Send(ctx, "POST", "/foci/present", api::Holder::Object, {}, &body,
                          api::OtherJson::Quote);
  if (!answer.ok()) return Error::Wrap("failed to query bulk packages", answer.error());
  if (auto refused = api::ErrorAnswer(*answer)) return std::move(*refused);
  // A web page in place of the answer would otherwise read as "nothing found".
  if (auto notJson = CheckJsonAnswer(ctx, *answer)) return std::move(*notJson);
  return std::move(answer->value);
}

}  // namespace orvex::pkg::foreigninfluence
