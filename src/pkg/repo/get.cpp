/*
 * Sends the GET requests about one repository and turns each outcome into a value or an error.
 * RepoPath checks the id before anything is sent. The four list queries then share GetRepoList and
 * differ just in endpoint and failure text, while the commit count adds query parameters and
 * decodes its answer into a record. Failures to form or send a request are wrapped with the
 * query's own text.
 */
#include "pkg/repo/get.h"

#include <string_view>

#include "pkg/api/path.h"
#include "pkg/api/send.h"
#include "platform/format/quote.h"
#include "platform/json/typed.h"

namespace orvex::pkg::repo {

Result<std::string> RepoPath(const std::string& repoId, std::string_view endpoint) {
  auto id = api::PathPart(repoId);
  if (!id.ok()) {
    return Error::Wrap("invalid repository id " + platform::format::Quote(repoId), id.error());
  }
  // The part returned by PathPart goes into the path, not the raw repoId. The endpoint is appended
  // unchecked, so the callers here pass fixed words such as "tags".
  return "/repository/" + *id + "/" + std::string(endpoint);
}

namespace {

// One list request. A request that cannot be formed or sent, or whose answer is not a list of
// objects, fails with `failure` and the cause.
Result<platform::json::Value> GetRepoList(const config::Context& ctx, const std::string& repoId,
                                          std::string_view endpoint, std::string_view failure) {
  auto path = RepoPath(repoId, endpoint);
  if (!path.ok()) return Error::Wrap(failure, path.error());
  auto answer = api::Send(ctx, "GET", *path, api::Holder::ObjectList);
  if (!answer.ok()) return Error::Wrap(failure, answer.error());
  // Comes before the value is moved out, so an error body never passes for a list. The refusal is
  // returned without `failure` in front of it.
  if (auto refused = api::ErrorAnswer(*answer)) return std::move(*refused);
  return std::move(answer->value);
}

}  // namespace

Result<platform::json::Value> GetSingleOpenssfScore(const config::Context& ctx,
                                                    const std::string& repoId) {
  return GetRepoList(ctx, repoId, "ossf_scorecards", "failed to get openssf scorecard data");
}

Result<platform::json::Value> GetSingleRepoReleases(const config::Context& ctx,
                                                    const std::string& repoId) {
  return GetRepoList(ctx, repoId, "releases", "failed to get releases");
}

Result<platform::json::Value> GetSingleRepoTags(const config::Context& ctx,
                                                const std::string& repoId) {
  return GetRepoList(ctx, repoId, "tags", "failed to get tags");
}

Result<platform::json::Value> GetSingleRepoUsers(const config::Context& ctx,
                                                 const std::string& repoId) {
  return GetRepoList(ctx, repoId, "users", "failed to get users");
}

Result<CommitCounts> GetRepoCommitCount(const config::Context& ctx, const std::string& repoID,
                                        const std::string& limit, const std::string& startDate,
                                        const std::string& endDate) {
  constexpr std::string_view kFailure = "failed to get commit count";
  api::Query query;
  // An empty string means "not given": a limit of "10" with two empty dates sends the limit alone.
  if (!limit.empty()) query.emplace_back("limit", limit);
  if (!startDate.empty()) query.emplace_back("start_date", startDate);
  if (!endDate.empty()) query.emplace_back("end_date", endDate);
  auto path = RepoPath(repoID, "commit_count");
  if (!path.ok()) return Error::Wrap(kFailure, path.error());
  auto answer = api::Send(ctx, "GET", *path, api::Holder::Object, query);
  if (!answer.ok()) return Error::Wrap(kFailure, answer.error());
  if (auto refused = api::ErrorAnswer(*answer)) return std::move(*refused);
  // Nothing to decode here: the caller gets both counts at 0 and an absent commit list.
  if (!answer->hasValue) return CommitCounts{};
  auto counts = platform::json::Decode<CommitCounts>(answer->value);
  if (!counts.ok()) return Error::Wrap(kFailure, counts.error());
  return std::move(counts).value();
}

}  // namespace orvex::pkg::repo
