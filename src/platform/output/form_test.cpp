/*
 * Runs FormOf over a table of texts, of which only the first is expected to select JSON.
 */
#include "platform/output/form.h"

#include <gtest/gtest.h>

namespace orvex::platform::output {
namespace {

TEST(FormTest, OnlyExactJsonSelectsJson) {
  struct Case {
    const char* format;
    bool json;
  };
  for (const Case& c :
       {Case{"json", true}, Case{"JSON", false}, Case{"Json", false}, Case{"pretty", false},
        Case{"", false}, Case{"xml", false}, Case{" json", false}, Case{"json ", false}}) {
    // Two booleans are compared, so the text is added to tell which case failed.
    EXPECT_EQ(FormOf(c.format) == Form::Json, c.json) << c.format;
  }
}

}  // namespace
}  // namespace orvex::platform::output
