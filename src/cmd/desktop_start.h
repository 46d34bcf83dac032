#pragma once

namespace orvex::cmd {

// Whether the program was started from the desktop shell rather than from a console (the
// parent process's executable is exactly "explorer.exe"). Always false outside Windows.
bool StartedFromDesktop();

}  // namespace orvex::cmd
