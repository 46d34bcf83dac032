#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/json/stages.h"

namespace orvex::platform::json::portable {

// The decoder's stages written byte by byte in plain C++, for systems without the vectorised
// decoder. They find the same places, faults and values as the vectorised ones.
class PortableStages : public Stages {
 public:
  Fault Index(const uint8_t* text, size_t size) override;
  const uint32_t* Places() const override { return places_.get(); }
  uint32_t Count() const override { return count_; }
  uint8_t* ReadString(const uint8_t* src, uint8_t* dst) const override;
  Fault ReadNumber(const uint8_t* src, uint64_t** at) const override;

 private:
  std::unique_ptr<uint32_t[]> places_;
  size_t capacity_ = 0;  // the longest text places_ holds the places of; 0 before the first
  uint32_t count_ = 0;
};

bool ValidUtf8(const char* text, size_t size);

}  // namespace orvex::platform::json::portable
