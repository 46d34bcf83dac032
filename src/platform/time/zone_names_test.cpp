/*
 * Looks up Windows zone keys in the generated table and compares both abbreviations, including
 * those that are empty.
 */
#include "platform/time/zone_names.h"

#include <gtest/gtest.h>

namespace orvex::platform::time {
namespace {

TEST(ZoneNames, NamesWindowsZonesByTheirAbbreviations) {
  struct Case {
    const char* key;
    const char* standard;
    const char* daylight;
  } cases[] = {
      {"W. Europe Standard Time", "CET", "CEST"},
      {"Pacific Standard Time", "PST", "PDT"},
      {"GMT Standard Time", "GMT", "BST"},
      {"AUS Eastern Standard Time", "AEST", "AEDT"},
      {"Tokyo Standard Time", "JST", ""},
      {"UTC", "UTC", ""},
      // Zones that the tz database names by their offset only.
      {"Arabian Standard Time", "", ""},
  };
  for (const Case& c : cases) {
    const ZoneNames* names = FindZoneNames(c.key);
    // Ends the test on a missing key, since the next lines dereference the pointer.
    ASSERT_NE(names, nullptr) << c.key;
    EXPECT_EQ(names->standard, c.standard) << c.key;
    EXPECT_EQ(names->daylight, c.daylight) << c.key;
  }
  // An unknown key gives null, unlike a known zone without abbreviations, which gives an entry
  // with empty names.
  EXPECT_EQ(FindZoneNames("Nowhere Standard Time"), nullptr);
  EXPECT_EQ(FindZoneNames(""), nullptr);
}

}  // namespace
}  // namespace orvex::platform::time
