#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pkg/config/context.h"
#include "platform/errors/error.h"
#include "platform/json/value.h"

namespace orvex::pkg::packages {

// What one lookup learned: the answer (an object, or null when the service gave none) and,
// when the service could not be asked or refused, why. Such failures are logged at debug level.
struct Lookup {
  platform::json::Value answer;
  Status failure;
  int status = 0;  // the answer's status; 0 when no answer came
};

// Asks the service about one package given as system:name. Fails only when the text has no ":"
// or a part of it would leave its place in the request path.
Result<Lookup> GetSinglePackage(const config::Context& ctx, const std::string& packageText);

// The answers found, in list order, and the package texts for which no object came back.
struct BulkResult {
  std::vector<platform::json::Value> found;
  std::vector<std::string> notFound;
  // How many of the packages not found failed to be looked up: no answer, or an error answer
  // other than 404.
  size_t failed = 0;
};

// Looks up every package of the list in order, one request at a time; never stops early.
// `lineDone`, when given, is called after each package.
BulkResult GetBulkPackages(const config::Context& ctx, const std::vector<std::string>& packages,
                           const std::function<void()>& lineDone = nullptr);

}  // namespace orvex::pkg::packages
