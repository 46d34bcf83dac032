// The decoding stages where the vectorised decoder is not built: the portable ones.
#include "platform/json/portable_stages.h"

namespace orvex::platform::json {

std::unique_ptr<Stages> SystemStages() {
  return PortableStages();
}

bool ValidUtf8(const char* text, size_t size) {
  return portable::ValidUtf8(text, size);
}

}  // namespace orvex::platform::json
