#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pkg/config/context.h"
#include "platform/errors/error.h"
#include "platform/json/value.h"

namespace orvex::pkg::user {

// A user id written in decimal: an optional "+" or "-", then digits only, within the signed
// 64-bit range. The error quotes the text: `parsing "12.5": invalid syntax`, or `parsing
// "99999999999999999999": value out of range`.
Result<int64_t> ParseUserID(std::string_view text);

// The service's record of one user: an object, or null when it has none.
Result<platform::json::Value> GetSingleUser(const config::Context& ctx, int64_t userid);

// The records found, in list order, and the ids the service had no record for.
struct BulkResult {
  std::vector<platform::json::Value> found;
  std::vector<int64_t> notFound;
};

// Looks up every id of the list in order, one request at a time, and stops at the first line
// that is not an id or whose request fails, returning that error. `lineDone`, when given, is
// called after each id looked up.
Result<BulkResult> GetBulkUsers(const config::Context& ctx, const std::vector<std::string>& users,
                                const std::function<void()>& lineDone = nullptr);

}  // namespace orvex::pkg::user
