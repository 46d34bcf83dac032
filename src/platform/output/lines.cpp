/*
 * Joins a line and its line feed in one string before a single Write, so that no other write can
 * fall between them; Print passes its text on unchanged.
 */
#include "platform/output/lines.h"

#include <string>

namespace orvex::platform::output {

void Print(std::string_view text, Writer& out) {
  out.Write(text);
}

void PrintLine(std::string_view text, Writer& out) {
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text);
  line.push_back('\n');
  out.Write(line);
}

void PrintEmptyLine(Writer& out) {
  out.Write("\n");
}

void PrintSeparator(char c, Writer& out) {
  std::string line(100, c);
  line.push_back('\n');
  out.Write(line);
}

}  // namespace orvex::platform::output
