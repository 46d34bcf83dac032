#pragma once

namespace orvex::platform::output {

// Makes standard input, output and error carry bytes as they are: where the system would turn
// a line feed into a carriage return and line feed on the way (Windows), it no longer does.
void UseBinaryStandardStreams();

}  // namespace orvex::platform::output
