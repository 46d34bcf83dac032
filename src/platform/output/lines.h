#pragma once

#include <string_view>

#include "platform/output/writer.h"

namespace orvex::platform::output {

// A text as it is (a heading that carries its own line breaks).
void Print(std::string_view text, Writer& out);

// A text followed by one line feed.
void PrintLine(std::string_view text, Writer& out);

// A single line feed.
void PrintEmptyLine(Writer& out);

// 100 copies of `c` followed by a line feed.
void PrintSeparator(char c, Writer& out);

}  // namespace orvex::platform::output
