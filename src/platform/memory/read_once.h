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
  // `unit` is a power of two: clearing its low bits rounds an address down to a unit's start.
  ReadOnce(const void* buffer, size_t size, size_t least = 0, size_t unit = kUnit) : unit_(unit) {
    if (buffer != nullptr && size >= least) {
      from_ = reinterpret_cast<uintptr_t>(buffer);
      end_ = from_ + size;
    }
  }

  // Nothing before `position` will be read again.
  void Behind(const void* position) {
    if (from_ == 0) return;
    uintptr_t to = reinterpret_cast<uintptr_t>(position);
    if (to > end_) to = end_;
    to &= ~(uintptr_t{unit_} - 1);
    if (to <= from_) return;
    GiveBackPages(reinterpret_cast<void*>(from_), to - from_);
    from_ = to;
  }

 private:
  uintptr_t from_ = 0;  // the first byte not given back yet; 0 when nothing is to be given back
  uintptr_t end_ = 0;
  size_t unit_ = kUnit;
};

}  // namespace orvex::platform::memory
