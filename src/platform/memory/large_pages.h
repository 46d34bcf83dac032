#pragma once

#include <cstddef>

namespace orvex::platform::memory {

// Asks for large pages under a big buffer that is about to be filled once and read straight
// through: their first touch costs far less than that of as many small pages. Small buffers,
// and systems without the advice, are left as they are.
void AdviseLargePages(void* p, size_t n);

// Gives the memory of the whole pages inside [p, p + n) back to the system while keeping the
// range usable: what was there is lost, and reading it later gives zero bytes. For a buffer
// read front to back once, so that it need not be held in full beside what is made from it.
void GiveBackPages(void* p, size_t n);

}  // namespace orvex::platform::memory
