#pragma once

#include <simdjson.h>

#include "platform/json/stages.h"

namespace orvex::platform::json {

// The vectorised decoder's stages.
class SimdjsonStages : public Stages {
 public:
  Fault Index(const uint8_t* text, size_t size) override;
  const uint32_t* Places() const override;
  uint32_t Count() const override;
  uint8_t* ReadString(const uint8_t* src, uint8_t* dst) const override;
  Fault ReadNumber(const uint8_t* src, uint64_t** at) const override;

 private:
  simdjson::dom::parser parser_;
  size_t capacity_ = 0;  // the longest text the index holds; 0 before the first
};

// The fault that a decoder's error code stands for.
Fault FaultOf(simdjson::error_code code);

}  // namespace orvex::platform::json
