#include "pkg/user/get.h"

#include <limits>

#include "pkg/api/path.h"
#include "pkg/api/send.h"
#include "platform/format/quote.h"

namespace orvex::pkg::user {

Result<int64_t> ParseUserID(std::string_view text) {
  auto failure = [text](const char* why) {
    return Error("parsing " + platform::format::Quote(text) + ": " + why);
  };
  size_t pos = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    pos = 1;
  }
  if (pos == text.size()) return failure("invalid syntax");
  // Accumulated as a negative number, which reaches the lowest id without overflowing.
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t value = 0;
  bool overflow = false;
  for (; pos < text.size(); ++pos) {
    char c = text[pos];
    if (c < '0' || c > '9') return failure("invalid syntax");
    int digit = c - '0';
    if (value < (kMin + digit) / 10) {
      overflow = true;
    } else {
      value = value * 10 - digit;
    }
  }
  if (overflow || (!negative && value == kMin)) return failure("value out of range");
  return negative ? value : -value;
}

Result<platform::json::Value> GetSingleUser(const config::Context& ctx, int64_t userid) {
  auto id = api::PathPart(std::to_string(userid));
  if (!id.ok()) return id.error();
  auto answer = api::Send(ctx, "GET", "/user/id/" + *id, api::Holder::Object);
  if (!answer.ok()) return Error::Wrap("failed to get user data", answer.error());
  if (auto refused = api::ErrorAnswer(*answer)) return *refused;
  return std::move(answer->value);
}

Result<BulkResult> GetBulkUsers(const config::Context& ctx, const std::vector<std::string>& users) {
  BulkResult result;
  for (const auto& line : users) {
    auto id = ParseUserID(line);
    if (!id.ok()) return id.error();
    auto record = GetSingleUser(ctx, *id);
    if (!record.ok()) return record.error();
    if (record->is_null()) {
      result.notFound.push_back(*id);
    } else {
      result.found.push_back(std::move(record).value());
    }
  }
  return result;
}

}  // namespace orvex::pkg::user
