#include "platform/memory/pages_ahead.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace orvex::platform::memory {
namespace {

// The bytes at `i` of the test buffers: no run of zero bytes, so that a page cleared behind
// the filler's back would show.
uint8_t Pattern(size_t i) {
  return static_cast<uint8_t>((i * 131 + 7) % 251 + 1);
}

// How many bytes of the buffer differ from the pattern.
size_t Differing(const uint8_t* buffer, size_t size) {
  size_t wrong = 0;
  for (size_t i = 0; i < size; ++i) wrong += buffer[i] != Pattern(i);
  return wrong;
}

TEST(PagesAheadTest, LeavesWhatIsWrittenWhileItRuns) {
  // Big enough for a thread of its own; filled from the front while the pages are faulted in
  // from the same front, so that both reach some pages first.
  constexpr size_t kSize = size_t{48} << 20;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kSize]);
  {
    PagesAhead ahead(buffer.get(), kSize);
    for (size_t i = 0; i < kSize; ++i) buffer[i] = Pattern(i);
  }
  EXPECT_EQ(Differing(buffer.get(), kSize), 0u);
}

TEST(PagesAheadTest, LeavesWhatWasThereBefore) {
  constexpr size_t kSize = size_t{24} << 20;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kSize]);
  for (size_t i = 0; i < kSize; ++i) buffer[i] = Pattern(i);
  { PagesAhead ahead(buffer.get() + 1, kSize - 1); }  // a start inside a page
  EXPECT_EQ(Differing(buffer.get(), kSize), 0u);
}

TEST(PagesAheadTest, StopsWhenItGoesBeforeItHasFinished) {
  // Gone at once over a large buffer that it has barely begun: the destructor returns, and the
  // buffer is whole and usable.
  constexpr size_t kSize = size_t{256} << 20;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kSize]);
  { PagesAhead ahead(buffer.get(), kSize); }
  buffer[kSize - 1] = 1;
  EXPECT_EQ(buffer[kSize - 1], 1);
}

}  // namespace
}  // namespace orvex::platform::memory
