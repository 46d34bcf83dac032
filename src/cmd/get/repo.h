#pragma once

#include <memory>

#include "cmd/get/query.h"

namespace orvex::cmd::get {

// `get commit-count`: the commit counts of one repository, optionally limited in number and
// time. It has no list form: "file:..." fails the integer test.
std::unique_ptr<platform::cli::Command> NewCommitCountCmd(const Context& ctx);

}  // namespace orvex::cmd::get
