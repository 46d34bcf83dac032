#!/usr/bin/env python3
"""The progress line of a bulk list, in a real terminal (tmux) and in pipes.

    python3 tests/shell/progress_test.py --binary build/orvex

A package list of a few lines runs against the local stub, which answers each request slowly
(and knows none of the packages, so the answer stays short).
Through pipes, standard output is the answer alone and standard error holds only the final error
line. In a terminal the progress line shows while the list is worked through ("N of M lines",
rate, time left), and the screen afterwards holds exactly what the pipes held: the line leaves
no trace. With -vvv, and with standard error not a terminal, it never shows. Skipped with a
message when tmux is missing.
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
LINES = 12
DELAY_MS = 150


def start_stub(tmp):
    routes = {"routes": [
        {"path": "/api/package/NPM/broken", "status": 500, "body": "boom", "delay_ms": DELAY_MS},
        {"path_prefix": "/api/package/NPM/", "delay_ms": DELAY_MS,
         "json": None},
    ]}
    path = os.path.join(tmp, "routes.json")
    with open(path, "w") as f:
        json.dump(routes, f)
    stub = subprocess.Popen([sys.executable, STUB, "serve", "--routes", path],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    ready = stub.stdout.readline().decode().split()
    return stub, ready[1] + "/api"


class Terminal:
    def __init__(self, tmp, env):
        self.sock = os.path.join(tmp, "tmux.sock")
        self.tmux("-f", "/dev/null", "new-session", "-d", "-s", "t", "-x", "200", "-y", "50",
                  "--", "env", "-i", *["%s=%s" % kv for kv in env.items()],
                  "bash", "--noprofile", "--norc", "-i")
        self.wait(lambda s: s.strip() == "$", 30)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.sock] + list(args), check=True,
                              stdout=subprocess.PIPE).stdout.decode("utf-8", "replace")

    def screen(self):
        return self.tmux("capture-pane", "-p", "-t", "t")

    def wait(self, ok, timeout=30):
        """Polls the screen until ok(screen); returns every distinct screen seen."""
        seen = []
        deadline = time.monotonic() + timeout
        while True:
            s = self.screen()
            if not seen or seen[-1] != s:
                seen.append(s)
            if ok(s) or time.monotonic() > deadline:
                return seen
            time.sleep(0.03)

    def run(self, command):
        """Runs a command line on a clear screen; returns the screens seen and the last one."""
        self.tmux("send-keys", "-t", "t", "clear", "Enter")
        self.wait(lambda s: s.strip() == "$")
        # Written so that the typed line itself does not hold "status=".
        self.tmux("send-keys", "-t", "t", "-l", command + "; echo \"sta\"\"tus=$?\"")
        self.tmux("send-keys", "-t", "t", "Enter")
        seen = self.wait(lambda s: "status=" in s)
        return seen, seen[-1]

    def close(self):
        subprocess.run(["tmux", "-S", self.sock, "kill-server"], stderr=subprocess.DEVNULL)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    args = ap.parse_args()
    if shutil.which("tmux") is None:
        return missing(["tmux"])
    binary = os.path.abspath(args.binary)
    failures = []
    tmp = tempfile.mkdtemp(prefix="orvex-progress-")
    stub, url = start_stub(tmp)
    term = None
    try:
        names = ["npm:p%d" % i for i in range(LINES - 1)] + ["npm:broken"]
        with open(os.path.join(tmp, "list.txt"), "w") as f:
            f.write("\n".join(names) + "\n")
        env = {"PATH": "/usr/bin:/bin", "HOME": tmp, "LANG": "C.UTF-8", "TERM": "xterm",
               "PS1": "$ ", "ORVEX_URL": url, "ORVEX_API_TOKEN": "t", "NO_COLOR": "1"}
        command = [binary, "get", "package", "file:list.txt"]

        piped = subprocess.run(command, cwd=tmp, env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
        out, err = piped.stdout.decode(), piped.stderr.decode()
        if err != "Error: failed to look up 1 of %d packages\n" % LINES:
            failures.append("pipes: standard error holds more than the error: %r" % err)
        if "of %d lines" % LINES in out:
            failures.append("pipes: the progress line reached standard output")

        term = Terminal(tmp, env)
        line = "cd %s && %s" % (tmp, " ".join(command))
        seen, last = term.run(line)
        if not any("of %d lines" % LINES in s and "lines/s" in s and "left" in s for s in seen):
            failures.append("terminal: no progress line was seen; screens:\n%s" % "\n--\n".join(
                seen[-3:]))
        want = "$ %s; echo \"sta\"\"tus=$?\"\n%s%sstatus=1\n$" % (line, out, err)
        got = "\n".join(l.rstrip() for l in last.rstrip().split("\n"))
        want = "\n".join(l.rstrip() for l in want.split("\n"))
        if got != want:
            failures.append("terminal: the screen differs from the piped output:\n%s\n-- want --\n%s"
                            % (got, want))

        # Standard error not a terminal, or the trace on it: no progress line.
        for variant, extra in (("stderr in a file", " 2>err.txt"), ("-vvv", " -vvv")):
            seen, last = term.run(line + extra)
            if any("of %d lines" % LINES in s for s in seen):
                failures.append("%s: a progress line showed:\n%s" % (variant, last))
        with open(os.path.join(tmp, "err.txt")) as f:
            if f.read() != err:
                failures.append("stderr in a file: it holds more than the error")
    finally:
        if term is not None:
            term.close()
        stub.terminate()
        stub.wait()
        shutil.rmtree(tmp, ignore_errors=True)
    for f in failures:
        print("FAIL " + f)
    print("progress: %s" % ("FAILED" if failures else "ok"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
