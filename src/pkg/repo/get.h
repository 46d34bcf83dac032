#pragma once

#include <string>

#include "pkg/config/context.h"
#include "platform/errors/error.h"
#include "platform/json/value.h"

// Requests about one GitHub repository, named by the id the user or the list file gave. A list
// answer is null when the service sent nothing (an empty body, JSON null, another content
// type); an error answer fails with "API error: <body>". The id keeps its place in the request
// path: an id with a "." or ".." segment is refused before anything is sent.
namespace orvex::pkg::repo {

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

}  // namespace orvex::pkg::repo
