#pragma once

#include <optional>
#include <string>

namespace orvex::platform::env {

// The value of the process's environment variable `name`, in UTF-8; nullopt when it is not set.
// Windows keeps the environment in UTF-16, so there it is read through the wide API.
std::optional<std::string> Lookup(const char* name);

}  // namespace orvex::platform::env
