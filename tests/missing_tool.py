"""What a test does when a tool it needs (tmux, a shell, man) is not installed.

Outside CI the test is skipped: its script exits with SKIP (77), which CTest shows as skipped
(the test's SKIP_RETURN_CODE). Under CI (CI=true) scripts/setup has installed every tool, so a
missing one is a broken install step and the test fails.
"""

import os

SKIP = 77


def missing(tools):
    """Reports the missing tools (a list of names); returns the exit status to end with."""
    names = ", ".join(tools)
    if os.environ.get("CI") == "true":
        print("FAIL: not installed under CI, where scripts/setup installs them: %s" % names)
        return 1
    print("SKIP: not installed (run scripts/setup): %s" % names)
    return SKIP
