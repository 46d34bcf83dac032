#pragma once

#include <string_view>

namespace orvex::platform::output {

// Whether a query prints JSON: only the exact text "json" selects it; anything else, the empty
// text and other letter cases included, selects the pretty form.
inline bool PrintsJson(std::string_view output_format) {
  return output_format == "json";
}

}  // namespace orvex::platform::output
