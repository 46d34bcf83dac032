/*
 * Takes the local zone's offset and abbreviation at a moment from localtime_r; when that fails,
 * the offset is 0 and the abbreviation empty.
 */
#include <ctime>

#include "platform/time/time.h"

namespace orvex::platform::time {

int32_t LocalOffset(int64_t unix_seconds) {
  std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return 0;
  return static_cast<int32_t>(local.tm_gmtoff);
}

std::string LocalZoneAbbreviation(int64_t unix_seconds, int32_t offset_seconds) {
  ::tzset();
  std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm local{};
  // The name is given only with the offset it belongs to: +02:00 gets none while local time is
  // +01:00.
  if (localtime_r(&t, &local) != nullptr && local.tm_gmtoff == offset_seconds &&
      local.tm_zone != nullptr) {
    return local.tm_zone;
  }
  return "";
}

}  // namespace orvex::platform::time
