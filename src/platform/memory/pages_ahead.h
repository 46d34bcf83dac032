#pragma once

#include <atomic>
#include <cstddef>
#include <thread>

namespace orvex::platform::memory {

// Faults in the pages of a big buffer on a thread of its own while another thread fills it
// from the front, so that the first touch of each page (the system clearing it) is paid beside
// the filling rather than in its way. What the buffer holds is never read or changed: a page
// the filler reached first is left as it is. Small buffers, and systems that cannot fault in
// pages without writing them, are left as they are. The thread is stopped and joined when the
// object goes, which must happen before the buffer is freed.
class PagesAhead {
 public:
  PagesAhead(void* p, size_t n);
  ~PagesAhead();
  PagesAhead(const PagesAhead&) = delete;
  PagesAhead& operator=(const PagesAhead&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace orvex::platform::memory
