#include <windows.h>

#include <ctime>

#include "platform/time/time.h"
#include "platform/time/zone_names.h"

namespace orvex::platform::time {

int32_t LocalOffset(int64_t unix_seconds) {
  std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm local{};
  if (localtime_s(&local, &t) != 0) return 0;
  // The local calendar fields read back as if they were UTC, less the moment itself.
  return static_cast<int32_t>(_mkgmtime(&local) - t);
}

// Windows names its zones in long form ("W. Europe Standard Time"); the abbreviation comes
// from the table of the zone's key, standard or daylight by the offset at that moment.
std::string LocalZoneAbbreviation(int64_t unix_seconds, int32_t offset_seconds) {
  if (LocalOffset(unix_seconds) != offset_seconds) return "";
  DYNAMIC_TIME_ZONE_INFORMATION zone{};
  if (GetDynamicTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) return "";
  char key[sizeof(zone.TimeZoneKeyName)];
  int n =
      WideCharToMultiByte(CP_UTF8, 0, zone.TimeZoneKeyName, -1, key, sizeof(key), nullptr, nullptr);
  if (n <= 1) return "";
  const ZoneNames* names = FindZoneNames(std::string_view(key, static_cast<size_t>(n - 1)));
  if (names == nullptr) return "";
  const int32_t standard = -static_cast<int32_t>(zone.Bias + zone.StandardBias) * 60;
  const int32_t daylight = -static_cast<int32_t>(zone.Bias + zone.DaylightBias) * 60;
  if (offset_seconds == standard && !names->standard.empty()) {
    return std::string(names->standard);
  }
  if (offset_seconds == daylight && zone.DaylightBias != 0 && !names->daylight.empty()) {
    return std::string(names->daylight);
  }
  return "";
}

}  // namespace orvex::platform::time
