#pragma once

#include <cstddef>

namespace orvex::platform::json {

// Big buffers are filled once and read straight through; larger pages make their first
// touch much cheaper. Asks for them where the system offers them; elsewhere does nothing.
void AdviseLargePages(void* p, size_t n);

}  // namespace orvex::platform::json
