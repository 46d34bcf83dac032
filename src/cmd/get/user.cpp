/*
 * Builds the user command, which looks up one numeric user id or a file of ids. Both forms end in
 * the same renderer, which takes a list of records and a list of ids not found. The single form
 * turns its argument into a number before asking, while the list form passes its lines on as text
 * to GetBulkUsers.
 */
#include "cmd/get/user.h"

#include "cmd/get/bulk.h"
#include "pkg/user/get.h"
#include "pkg/user/user.h"

namespace orvex::cmd::get {

namespace {

Status validateUserArgs(const platform::cli::Command& cmd, const Args& args) {
  return CheckSingleArgument(cmd, args, "user argument",
                             {"orvex get user 1234567", "orvex get user file:users.txt"});
}

// The single form: a failure is logged at error level and returned.
Status processSingleUser(const Context& ctx, int64_t userid) {
  auto record = pkg::user::GetSingleUser(ctx, userid);
  if (!record.ok()) {
    // Logged before the return below, which moves the error out of `record`.
    ctx.log->Error("failed to process single user", record.error());
    return std::move(record).error();
  }
  // The renderer expects a list, so the one record is wrapped in a vector, with an empty list of
  // ids not found.
  std::vector<platform::json::Value> result;
  result.push_back(std::move(record).value());
  return pkg::user::OutputResults(ctx.form, result, {}, ctx.output());
}

// The bulk form (collecting): stops at the first line that is not an id or whose request
// fails; otherwise prints the records found and the ids not found.
Status processBulkUsers(const Context& ctx, const std::string& path) {
  auto lines = ReadList(ctx, path, "failed to read users file");
  if (!lines.ok()) return lines.error();
  // Calling the lambda on the spot ends the life of `progress` before any result is printed. The
  // step callback refers to that local and must not outlive the lookup.
  auto users = [&] {
    auto progress = BulkProgress(ctx, lines->size());
    return pkg::user::GetBulkUsers(ctx, *lines, [&progress] { progress.Step(); });
  }();
  if (!users.ok()) return users.error();
  return pkg::user::OutputResults(ctx.form, users->found, users->notFound, ctx.output());
}

}  // namespace

std::unique_ptr<platform::cli::Command> NewUserCmd(const Context& ctx) {
  Query<> q;
  q.use = "user [id|file:path]";
  q.shortText = "get foreign influence data for users";
  q.longText =
      "Get foreign influence data for a user or bulk user lists.\n\nSupported formats:\n  Single "
      "user: 1234567\n  Bulk users:  file:myusers.txt\n\nFor bulk users, create a text file with "
      "one user ID per line:\n  1234567\n  12345";
  q.example = "  orvex get user 1234567\n  orvex get user file:users.txt";
  // Counts the arguments only; whether the text is an id is tested when the action runs.
  q.check = PlainCheck(validateUserArgs);
  // PlainForm does not fit because the text must first become a number. NewQueryCmd has already
  // sent "file:" arguments to the bulk form, so they do not reach this parser.
  q.single = [](const Context& run, const NoOptions&, const std::string& arg) -> Status {
    auto id = pkg::user::ParseUserID(arg);
    if (!id.ok()) {
      constexpr int kBadRequest = 400;
      // The parser's own error is replaced by one fixed text: "code=400, message=invalid user id
      // format".
      return Error("code=" + std::to_string(kBadRequest) + ", message=invalid user id format");
    }
    return processSingleUser(run, *id);
  };
  q.bulk = PlainForm(processBulkUsers);
  return NewQueryCmd(ctx, std::move(q));
}

}  // namespace orvex::cmd::get
