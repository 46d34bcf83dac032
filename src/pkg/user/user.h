#pragma once

#include <cstdint>
#include <vector>

#include "platform/errors/error.h"
#include "platform/json/value.h"
#include "platform/output/form.h"
#include "platform/output/writer.h"

namespace orvex::pkg::user {

// Prints the user records (possibly one null in the single form) and the ids that found
// nothing on `out`: as an indented JSON array of the records ("[]" when none is present), or
// as one table per record followed by the ids not found.
Status OutputResults(platform::output::Form form, const std::vector<platform::json::Value>& result,
                     const std::vector<int64_t>& invalidUsers, platform::output::Writer& out);

}  // namespace orvex::pkg::user
