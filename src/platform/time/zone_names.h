#pragma once

#include <string_view>

namespace orvex::platform::time {

// The abbreviations of one Windows time zone, named by its key ("W. Europe Standard Time"):
// those of its standard and its daylight time in the tz database ("CET", "CEST"), "" where it
// has none but a number.
struct ZoneNames {
  std::string_view key;
  std::string_view standard;
  std::string_view daylight;
};

// The names of the zone with that key, or null. Generated at build time (tools/gen).
const ZoneNames* FindZoneNames(std::string_view key);

}  // namespace orvex::platform::time
