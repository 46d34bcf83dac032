#pragma once

#include <string>
#include <vector>

#include "platform/cli/flag.h"
#include "platform/errors/error.h"

namespace orvex::platform::cli {

// The flags a command line may use, looked up in order (a command's own flags before those it
// inherits).
class FlagView {
 public:
  explicit FlagView(std::vector<Flag*> flags) : flags_(std::move(flags)) {}
  Flag* Lookup(std::string_view name) const;
  Flag* LookupShort(char letter) const;

 private:
  std::vector<Flag*> flags_;
};

// Parses the flags among args and returns the positional arguments in order. Rules:
// "--name=value", "--name value", "-n value", "-nvalue", "-n=value", grouped switches and
// counts ("-vvv"); a switch or count never takes the next word as its value; a lone "-" is
// positional; a lone "--" ends the flags. The first malformed flag ends parsing with an error.
Result<std::vector<std::string>> ParseFlags(const FlagView& flags,
                                            const std::vector<std::string>& args);

}  // namespace orvex::platform::cli
