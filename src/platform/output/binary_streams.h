#pragma once

namespace orvex::platform::output {

// Puts standard input, output and error in binary mode, so that they carry bytes as they are,
// without turning line feeds into carriage return and line feed (Windows); elsewhere they carry
// bytes as they are already.
void UseBinaryStandardStreams();

}  // namespace orvex::platform::output
