/*
 * Fetches user records by numeric id, singly or for a list of text lines. GetBulkUsers parses each
 * line with ParseUserID, asks GetSingleUser for the record, and sorts the outcome into found and
 * not found. A null record is a normal outcome, while a bad line or a failed request ends the
 * whole call.
 */
#include "pkg/user/get.h"

#include "pkg/api/ahead.h"
#include "pkg/api/path.h"
#include "pkg/api/send.h"
#include "platform/format/quote.h"
#include "platform/text/decimal.h"

namespace orvex::pkg::user {

Result<int64_t> ParseUserID(std::string_view text) {
  auto id = platform::text::ParseDecimal(text);
  if (!id.ok()) {
    // The quoted text tells the user which line of a list was bad.
    return Error("parsing " + platform::format::Quote(text) + ": " + id.error().message());
  }
  return *id;
}

Result<platform::json::Value> GetSingleUser(const config::Context& ctx, int64_t userid) {
  auto id = api::PathPart(std::to_string(userid));
  if (!id.ok()) return id.error();
  auto answer = api::Send(ctx, "GET", "/user/id/" + *id, api::Holder::Object);
  if (!answer.ok()) return Error::Wrap("failed to get user data", answer.error());
  if (auto refused = api::ErrorAnswer(*answer)) return std::move(*refused);
  return std::move(answer->value);
}

Result<BulkResult> GetBulkUsers(const config::Context& ctx, const std::vector<std::string>& users,
                                const std::function<void()>& lineDone) {
  BulkResult result;
  // Nothing is asked past the first line that is not an id.
  api::ListAhead ahead(
      ctx,
      [&users] {
        // Built like the path in GetSingleUser and in the same order, up to the first bad line.
        // For the lines "5", "x", "9" only /user/id/5 is listed.
        std::vector<std::string> paths;
        for (const auto& line : users) {
          auto id = ParseUserID(line);
          if (!id.ok()) break;
          paths.push_back("/user/id/" + std::to_string(*id));
        }
        return paths;
      },
      false);
  for (const auto& line : users) {
    auto id = ParseUserID(line);
    // The error replaces the whole result, so records found for earlier lines are dropped.
    if (!id.ok()) return id.error();
    auto record = GetSingleUser(ctx, *id);
    if (!record.ok()) return record.error();
    if (record->is_null()) {
      result.notFound.push_back(*id);
    } else {
      result.found.push_back(std::move(record).value());
    }
    // Called for ids without a record too, but not for the line that ends the call with an error.
    if (lineDone) lineDone();
  }
  return result;
}

}  // namespace orvex::pkg::user
