#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cmd/get/query.h"

namespace orvex::cmd::get {

// `get user`: the service's record of one GitHub user id, or of every id of a list.
std::unique_ptr<platform::cli::Command> NewUserCmd(const Context& ctx);

Status validateUserArgs(const platform::cli::Command& cmd, const Args& args);

// The single form: a failure is logged at error level and returned.
Status processSingleUser(const Context& ctx, int64_t userid);

// The bulk form (collecting): stops at the first line that is not an id or whose request
// fails; otherwise prints the records found and the ids not found.
Status processBulkUsers(const Context& ctx, const std::string& path);

}  // namespace orvex::cmd::get
