#include "platform/output/binary_streams.h"

namespace orvex::platform::output {

// Streams carry bytes as they are already.
void UseBinaryStandardStreams() {}

}  // namespace orvex::platform::output
