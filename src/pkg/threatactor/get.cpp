/*
 * Looks up threat actors by user name or e-mail address through one shared search request. Both
 * entry points trim the text and refuse it when nothing is left, each with its own message, before
 * doSearch sends it. The service gets only the text, not which kind it is.
 */
#include "pkg/threatactor/get.h"

#include "pkg/api/send.h"
#include "platform/text/unicode.h"

namespace orvex::pkg::threatactor {
namespace {

Result<platform::json::Value> SearchTrimmed(const config::Context& ctx, std::string_view text,
                                            const char* emptyMessage) {
  std::string_view trimmed = platform::text::TrimSpace(text);
  // Checked after trimming, so a text of blanks fails like an empty one and no request is sent.
  if (trimmed.empty()) return Error(emptyMessage);
  return doSearch(ctx, std::string(trimmed));
}

}  // namespace

Result<platform::json::Value> GetByGitHubUsername(const config::Context& ctx,
                                                  std::string_view username) {
  return SearchTrimmed(ctx, username, "github username cannot be empty");
}

Result<platform::json::Value> GetByEmail(const config::Context& ctx, std::string_view email) {
  return SearchTrimmed(ctx, email, "email cannot be empty");
}

// Sends the query unchanged, without the trimming or the empty check of the callers above.
Result<platform::json::Value> doSearch(const config::Context& ctx, const std::string& query) {
  auto answer = api::Send(ctx, "GET", "/user/search", api::Holder::Any, {{"query", query}});
  if (!answer.ok()) return Error::Wrap("failed to search users", answer.error());
  // A request that went through can still carry an error answer, so this must come before the
  // value is moved out as a result.
  if (auto refused = api::ErrorAnswerNamingRequest(*answer)) return std::move(*refused);
  return std::move(answer->value);
}

}  // namespace orvex::pkg::threatactor
