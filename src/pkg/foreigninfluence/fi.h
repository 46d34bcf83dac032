#pragma once

#include <string>
#include <string_view>

#include "platform/errors/error.h"
#include "platform/json/value.h"
#include "platform/output/form.h"
#include "platform/output/writer.h"

namespace orvex::pkg::foreigninfluence {

// Prints a foreign-influence answer (an object, or null when the service sent none) on `out`:
// as indented JSON, or per package as a key/value table followed by the repository foci, user
// foci and statistics tables that have rows. The pretty form fails, printing nothing, when the
// answer does not read as the service's records.
Status OutputResults(platform::output::Form form, const platform::json::Value& answer,
                     platform::output::Writer& out);

// A timestamp cell: "2025-01-31 14:05:09.123+00" shows as 2025-01-31 14:05:09 (no fraction,
// no zone, no conversion); the empty text stays empty, and any text of another form (RFC 3339
// with "T", an offset with minutes) shows unchanged.
std::string timestampText(std::string_view timestamp);

}  // namespace orvex::pkg::foreigninfluence
