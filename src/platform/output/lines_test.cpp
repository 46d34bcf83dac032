/*
 * Sends the output of all four printers to one StringWriter and compares the joined text, so that
 * a missing or extra line feed at any join shows.
 */
#include "platform/output/lines.h"

#include <gtest/gtest.h>

namespace orvex::platform::output {
namespace {

TEST(LinesTest, PrintsLinesHeadingsAndSeparators) {
  StringWriter out;
  Print("Found 2 packages:\n\n", out);
  PrintLine("History", out);
  PrintEmptyLine(out);
  PrintSeparator('=', out);
  PrintSeparator('-', out);
  EXPECT_EQ(out.text(), "Found 2 packages:\n\nHistory\n\n" + std::string(100, '=') + "\n" +
                            std::string(100, '-') + "\n");
}

}  // namespace
}  // namespace orvex::platform::output
