#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/memory/large_pages.h"

namespace orvex::platform::memory {

// A buffer read front to back once, whose pages behind the reading position are given back to
// the system a whole unit at a time, so that it is never held in full beside what is made from
// it. What lies behind is lost. Made without a buffer, or for one smaller than `least`, it
// gives back nothing.
class ReadOnce {
 public:
  static constexpr size_t kUnit = size_t{2} << 20;

  ReadOnce() = default;
  ReadOnce(const void* buffer, size_t size, size_t least = 0) {
    if (buffer != nullptr && size >= least) {
      from_ = reinterpret_cast<uintptr_t>(buffer);
      end_ = from_ + size;
    }
  }

  // Nothing before `position` will be read again.
  void Behind(const void* position) {
    const uintptr_t to = Floor(reinterpret_cast<uintptr_t>(position));
    if (to <= from_) return;
    GiveBackPages(reinterpret_cast<void*>(from_), to - from_);
    from_ = to;
  }

 private:
  // The start of the unit that holds `at`, within the buffer (0 without one).
  uintptr_t Floor(uintptr_t at) const {
    if (from_ == 0) return 0;
    if (at > end_) at = end_;
    return at & ~(uintptr_t{kUnit} - 1);
  }

  uintptr_t from_ = 0;  // the first byte not given back yet
  uintptr_t end_ = 0;
};

}  // namespace orvex::platform::memory
