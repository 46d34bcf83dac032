#pragma once

#include <string>
#include <string_view>

#include "pkg/config/context.h"
#include "platform/errors/error.h"
#include "platform/json/value.h"

namespace orvex::pkg::threatactor {

// Searches threat actors by GitHub username; blanks around it are not sent.
Result<platform::json::Value> GetByGitHubUsername(const config::Context& ctx,
                                                  std::string_view username);

// Searches threat actors by e-mail address; blanks around it are not sent.
Result<platform::json::Value> GetByEmail(const config::Context& ctx, std::string_view email);

// One search request for the text as given; null when the answer carried nothing.
Result<platform::json::Value> doSearch(const config::Context& ctx, const std::string& query);

}  // namespace orvex::pkg::threatactor
