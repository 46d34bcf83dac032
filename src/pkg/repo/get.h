#pragma once

#include <string>
#include <string_view>

#include "pkg/config/context.h"
#include "pkg/repo/repo.h"
#include "platform/errors/error.h"
#include "platform/json/value.h"

// Requests about one GitHub repository, named by the id the user or the list file gave. A list
// answer is null when the service sent nothing (an empty body, JSON null, another content
// type); an error answer fails with "API error: <body>". The id keeps its place in the request
// path: an id with a "." or ".." segment is refused before anything is sent.
namespace orvex::pkg::repo {

// The request path /repository/{id}/{endpoint}; an id that would leave its place in the path
// is refused.
Result<std::string> RepoPath(const std::string& repoId, std::string_view endpoint);

// GET /repository/{id}/ossf_scorecards; failures read "failed to get openssf scorecard data:
// <cause>".
Result<platform::json::Value> GetSingleOpenssfScore(const config::Context& ctx,
                                                    const std::string& repoId);

// GET /repository/{id}/releases; failures read "failed to get releases: <cause>".
Result<platform::json::Value> GetSingleRepoReleases(const config::Context& ctx,
                                                    const std::string& repoId);

// GET /repository/{id}/tags; failures read "failed to get tags: <cause>".
Result<platform::json::Value> GetSingleRepoTags(const config::Context& ctx,
                                                const std::string& repoId);

// GET /repository/{id}/users; failures read "failed to get users: <cause>".
Result<platform::json::Value> GetSingleRepoUsers(const config::Context& ctx,
                                                 const std::string& repoId);

// GET /repository/{id}/commit_count with "limit", "start_date" and "end_date" for the values
// that are not empty, read into the record. An answer that carried nothing gives the empty
// record; one that does not read fails like a request: "failed to get commit count: <cause>".
Result<CommitCounts> GetRepoCommitCount(const config::Context& ctx, const std::string& repoID,
                                        const std::string& limit, const std::string& startDate,
                                        const std::string& endDate);

}  // namespace orvex::pkg::repo
