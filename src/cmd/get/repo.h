#pragma once

#include <memory>
#include <string>

#include "cmd/get/query.h"

namespace orvex::cmd::get {

// The flags of the commit-count query, sent to the service as typed.
struct CommitCountOptions {
  std::string limit;
  std::string startDate;
  std::string endDate;
};

// `get commit-count`: the commit counts of one repository, optionally limited in number and
// time. It has no list form: "file:..." fails the integer test.
std::unique_ptr<platform::cli::Command> NewCommitCountCmd(const Context& ctx);

// Exactly one argument, a decimal integer in the signed 64-bit range.
Status validateCommitCountArgs(const platform::cli::Command& cmd, const Args& args);

Status processCommitCountSingleRepo(const Context& ctx, const std::string& repoID,
                                    const CommitCountOptions& options);

}  // namespace orvex::cmd::get
