/*
 * Sets the C runtime's translation mode on descriptors 0, 1 and 2 themselves.
 */
#include <fcntl.h>
#include <io.h>

#include "platform/output/binary_streams.h"

namespace orvex::platform::output {

void UseBinaryStandardStreams() {
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
}

}  // namespace orvex::platform::output
