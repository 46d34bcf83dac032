#include "platform/memory/pages_ahead.h"

namespace orvex::platform::memory {

// Windows clears a page on first touch as well, but offers no way to fault one in without
// writing it; the filler touches each page itself.
PagesAhead::PagesAhead(void*, size_t) {}

PagesAhead::~PagesAhead() = default;

}  // namespace orvex::platform::memory
