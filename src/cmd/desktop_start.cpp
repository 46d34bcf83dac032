/*
 * Outside Windows, answers false without looking at any process.
 */
#include "cmd/desktop_start.h"

#ifndef _WIN32
namespace orvex::cmd {

bool StartedFromDesktop() {
  return false;
}

}  // namespace orvex::cmd
#endif
