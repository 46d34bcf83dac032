#pragma once

#include <cstddef>

namespace orvex::platform::memory {

// Asks for large pages under a big buffer that is about to be filled once and read straight
// through: their first touch costs far less than that of as many small pages. Small buffers,
// and systems without the advice, are left as they are.
void AdviseLargePages(void* p, size_t n);

}  // namespace orvex::platform::memory
