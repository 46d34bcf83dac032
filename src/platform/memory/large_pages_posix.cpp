/*
 * Narrows a byte range to the whole 4096-byte pages inside it before calling madvise, so that
 * bytes sharing an edge page with other data are left alone.
 */
#include <sys/mman.h>

#include <cstdint>

#include "platform/memory/large_pages.h"

namespace orvex::platform::memory {

void AdviseLargePages(void* p, size_t n) {
#if defined(MADV_HUGEPAGE)
  constexpr uintptr_t kPage = 4096;
  if (n < (size_t{8} << 20)) return;
  uintptr_t from = (reinterpret_cast<uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
  uintptr_t to = (reinterpret_cast<uintptr_t>(p) + n) & ~(kPage - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)p;
  (void)n;
#endif
}

void GiveBackPages(void* p, size_t n) {
  constexpr uintptr_t kPage = 4096;
  // The start rounds up and the end down: address 4100 with n = 10000 gives 8192 to 12288, one
  // page.
  uintptr_t from = (reinterpret_cast<uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
  uintptr_t to = (reinterpret_cast<uintptr_t>(p) + n) & ~(kPage - 1);
  // Without a whole page, to can lie below from, and the unsigned difference would wrap to a huge
  // length.
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

}  // namespace orvex::platform::memory
