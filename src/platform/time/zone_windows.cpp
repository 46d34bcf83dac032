#include <ctime>

#include "platform/time/time.h"

namespace orvex::platform::time {

int32_t LocalOffset(int64_t unix_seconds) {
  std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm local{};
  if (localtime_s(&local, &t) != 0) return 0;
  // The local calendar fields read back as if they were UTC, less the moment itself.
  return static_cast<int32_t>(_mkgmtime(&local) - t);
}

}  // namespace orvex::platform::time
