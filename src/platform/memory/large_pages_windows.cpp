/*
 * Both calls do nothing here: buffers keep the pages and bytes they have.
 */
#include "platform/memory/large_pages.h"

namespace orvex::platform::memory {

void AdviseLargePages(void*, size_t) {}

void GiveBackPages(void*, size_t) {}

}  // namespace orvex::platform::memory
