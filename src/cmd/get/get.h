#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/command.h"
#include "platform/errors/error.h"

namespace orvex::cmd::get {

// The `get` group with every query command under it.
std::unique_ptr<platform::cli::Command> NewGetCmd();

// The argument check shared by the commands that take one identifier: no argument gives the
// command's missing-argument message, whose one "%s" becomes the usage line; more than one
// gives "too many arguments provided, expected 1 but got N".
Status CheckSingleArgument(const platform::cli::Command& cmd, const std::vector<std::string>& args,
                           std::string_view missingMessage);

// The usage line shown in missing-argument messages: "orvex get package [package|file:path]
// [flags]".
std::string UsageLine(const platform::cli::Command& cmd);

// An argument that starts with exactly "file:" names a list file: the path after the prefix
// (possibly empty). Any other argument is a single identifier: no path.
std::optional<std::string> BulkPath(const std::string& arg);

}  // namespace orvex::cmd::get
