#pragma once

#include <string_view>

namespace orvex::platform::output {

// How a query prints its answers: indented JSON, or the pretty form of headings and tables.
enum class Form { Pretty, Json };

// The form an output setting selects: only the exact text "json" selects JSON; anything else,
// the empty text and other letter cases included, selects the pretty form. No value is refused.
inline Form FormOf(std::string_view outputFormat) {
  return outputFormat == "json" ? Form::Json : Form::Pretty;
}

}  // namespace orvex::platform::output
