#!/usr/bin/env python3
"""The program's output as a real terminal emulator (tmux) shows it.

    python3 tests/terminal/tmux_test.py --binary build/orvex

An answer from the stub carries a title-setting sequence and a screen-clearing one; after the
program has printed it inside a tmux pane, the pane's title must not have changed and the lines
printed before must still be on the screen. Exits 0 when both hold, 1 otherwise, 77 (skipped)
when tmux is not installed.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from missing_tool import missing  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
STUB = os.path.join(ROOT, "tools", "stub", "stub.py")
ANSWER = {"actor": "\x1b]2;owned\x07evil\x1b[2J\x1b[H"}


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    binary = os.path.abspath(parser.parse_args(argv).binary)
    if shutil.which("tmux") is None:
        return missing(["tmux"])
    work = tempfile.mkdtemp(prefix="orvex-tmux-")
    socket_name = "orvex-test-%d" % os.getpid()
    tmux = ["tmux", "-L", socket_name, "-f", os.devnull]
    stub = None
    try:
        routes = os.path.join(work, "routes.json")
        with open(routes, "w") as f:
            json.dump({"routes": [{"path": "/api/user/search?query=octocat", "json": ANSWER}]}, f)
        stub = subprocess.Popen([sys.executable, STUB, "serve", "--routes", routes],
                                stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
        url = stub.stdout.readline().decode().strip().replace("READY ", "") + "/api"
        done = os.path.join(work, "done")
        command = ("printf 'before\\n'; env ORVEX_URL=%s ORVEX_API_TOKEN=t %s get threat-actor "
                   "--username octocat; touch %s; sleep 30" % (url, binary, done))
        env = dict(os.environ, TMUX_TMPDIR=work)
        env.pop("TMUX", None)
        subprocess.run(tmux + ["new-session", "-d", "-x", "100", "-y", "20", "-s", "t",
                               "sh", "-c", command], check=True, env=env)
        title_before = None
        deadline = time.monotonic() + 20
        while not os.path.exists(done) and time.monotonic() < deadline:
            if title_before is None:
                title_before = subprocess.run(
                    tmux + ["display", "-p", "-t", "t", "#{pane_title}"], env=env,
                    capture_output=True, text=True).stdout.strip()
            time.sleep(0.1)
        time.sleep(0.3)
        title = subprocess.run(tmux + ["display", "-p", "-t", "t", "#{pane_title}"], env=env,
                               capture_output=True, text=True).stdout.strip()
        screen = subprocess.run(tmux + ["capture-pane", "-p", "-t", "t"], env=env,
                                capture_output=True, text=True).stdout
        subprocess.run(tmux + ["kill-server"], env=env, capture_output=True)
        problems = []
        if not os.path.exists(done):
            problems.append("the program did not finish")
        if "owned" in title:
            problems.append("the answer retitled the window: %r" % title)
        if not screen.startswith("before\n"):
            problems.append("the answer cleared the screen:\n" + screen)
        if "\\x1b]2;owned\\x07evil" not in screen:
            problems.append("the escaped answer is not on the screen:\n" + screen)
        for p in problems:
            print("FAIL " + p)
        return 1 if problems else 0
    finally:
        if stub:
            stub.terminate()
            stub.wait()
            stub.stdout.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
