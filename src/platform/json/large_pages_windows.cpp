/*
 * A no-op AdviseLargePages: the buffer and its size are ignored.
 */
#include "platform/json/large_pages.h"

namespace orvex::platform::json {

void AdviseLargePages(void*, size_t) {}

}  // namespace orvex::platform::json
