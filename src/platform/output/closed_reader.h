#pragma once

namespace orvex::platform::output {

// Whether a write that failed with `error` (an errno value) found the reading end of its pipe
// closed, as when `orvex … | head -1` has read all it wanted. That is no failure to report: the
// run just ends.
bool ReaderClosed(int error);

}  // namespace orvex::platform::output
