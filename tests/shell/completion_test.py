#!/usr/bin/env python3
"""TAB completion in real interactive shells, driven through tmux.

    python3 tests/shell/completion_test.py --binary build/orvex [--shell bash|zsh|fish ...]

For each shell an interactive session starts in a tmux server of its own, with clean start-up
files in a temporary HOME that load the script of "orvex completion <shell>" and put the program
on PATH. Words are typed, TAB is pressed, and the screen is read back: the line must be completed
(with the space after it), or the list must show the expected names. A shell that is not
installed is skipped with a message; so is everything when tmux is missing. Exit status 0 when
every case passed, 1 when one failed, 77 (skipped) when a tool was missing and nothing failed; a
missing tool fails under CI (CI=true).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from missing_tool import missing  # noqa: E402

TIMEOUT = 5.0  # seconds a case may take to show its answer
START_TIMEOUT = 60.0  # seconds a shell may take to show its first prompt (zsh's compinit is slow)
TOKEN = "test-token"


class Session:
    """One interactive shell in a private tmux server."""

    def __init__(self, tmp, argv, env):
        self.sock = os.path.join(tmp, "tmux.sock")
        self.tmux(["-f", "/dev/null", "new-session", "-d", "-s", "t", "-x", "150", "-y", "40",
                   "--"] + ["env", "-i"] + ["%s=%s" % kv for kv in env.items()] + argv)

    def tmux(self, args, capture=False):
        r = subprocess.run(["tmux", "-S", self.sock] + args, check=True,
                           stdout=subprocess.PIPE if capture else subprocess.DEVNULL,
                           stderr=subprocess.PIPE)
        return r.stdout.decode("utf-8", "replace") if capture else ""

    def screen(self):
        return self.tmux(["capture-pane", "-p", "-t", "t"], capture=True)

    def cursor(self):
        x, y = self.tmux(["display-message", "-p", "-t", "t", "#{cursor_x} #{cursor_y}"],
                         capture=True).split()
        return int(x), int(y)

    def line(self):
        """The line the cursor is on and the cursor's column."""
        x, y = self.cursor()
        lines = self.screen().split("\n")
        # The screen shows no trailing spaces; the cursor tells where the line ends.
        return (lines[y].rstrip() if y < len(lines) else ""), x

    def type(self, text):
        self.tmux(["send-keys", "-t", "t", "-l", text])

    def keys(self, *names):
        self.tmux(["send-keys", "-t", "t"] + list(names))

    def wait(self, ok, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while True:
            if ok():
                return True
            if time.monotonic() > deadline:
                return False
            time.sleep(0.05)

    def fresh_prompt(self):
        """An empty screen with the prompt alone."""
        self.keys("C-c")
        time.sleep(0.1)
        self.keys("C-l")
        return self.wait(lambda: self.line() == ("$", 2) and self.screen().strip() == "$")

    def close(self):
        subprocess.run(["tmux", "-S", self.sock, "kill-server"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)


def start_files(shell, home, scripts):
    """Start-up files for a clean interactive shell that loads the completion script."""
    if shell == "bash":
        with open(os.path.join(home, ".bashrc"), "w") as f:
            f.write("PS1='$ '\nHISTFILE=/dev/null\nsource %s\n" % scripts["bash"])
        return ["bash", "--noprofile", "--rcfile", os.path.join(home, ".bashrc"), "-i"]
    if shell == "zsh":
        with open(os.path.join(home, ".zshrc"), "w") as f:
            f.write("PROMPT='$ '\nRPROMPT=''\nunsetopt BEEP\nautoload -U compinit\n"
                    "compinit -u -D\nsource %s\n" % scripts["zsh"])
        return ["zsh", "-i"]
    if shell == "fish":
        conf = os.path.join(home, ".config", "fish")
        os.makedirs(conf)
        with open(os.path.join(conf, "config.fish"), "w") as f:
            f.write("set -g fish_greeting ''\nset -g fish_autosuggestion_enabled 0\n"
                    "function fish_prompt; echo -n '$ '; end\n"
                    "function fish_right_prompt; end\n"
                    "source %s\n" % scripts["fish"])
        return ["fish", "-i"]
    raise ValueError(shell)


def unset_token(shell):
    return "set -e ORVEX_API_TOKEN" if shell == "fish" else "unset ORVEX_API_TOKEN"


def queries(binary, env):
    """The query names that "orvex get --help" lists."""
    text = subprocess.run([binary, "get", "--help"], env=env, check=True,
                          stdout=subprocess.PIPE).stdout.decode()
    block = text.split("Available Commands:\n", 1)[1].split("\n\n", 1)[0]
    return [m.group(1) for m in re.finditer(r"^  (\S+)", block, re.M) if m.group(1) != "help"]


def run_shell(shell, binary, failures):
    tmp = tempfile.mkdtemp(prefix="orvex-completion-")
    session = None
    try:
        home = os.path.join(tmp, "home")
        work = os.path.join(home, "work")
        os.makedirs(os.path.join(work, "lists"))
        with open(os.path.join(work, "mylist.txt"), "w") as f:
            f.write("npm:left-pad\n")
        bindir = os.path.join(tmp, "bin")
        os.makedirs(bindir)
        os.symlink(os.path.abspath(binary), os.path.join(bindir, "orvex"))
        env = {"HOME": home, "PATH": bindir + ":/usr/local/bin:/usr/bin:/bin",
               "LANG": "C.UTF-8", "TERM": "xterm-256color", "ORVEX_API_TOKEN": TOKEN,
               "XDG_CONFIG_HOME": os.path.join(home, ".config"),
               "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
               "ZDOTDIR": home}
        scripts = {}
        for s in ("bash", "zsh", "fish"):
            scripts[s] = os.path.join(tmp, "orvex." + s)
            with open(scripts[s], "wb") as f:
                f.write(subprocess.run([binary, "completion", s], env=env, check=True,
                                       stdout=subprocess.PIPE).stdout)
        names = queries(binary, env)
        argv = ["sh", "-c", "cd \"$HOME/work\" && exec \"$@\"", "sh"] + start_files(
            shell, home, scripts)
        session = Session(tmp, argv, env)
        # Keys sent before the shell reads them could reach its start instead.
        if not session.wait(lambda: session.line() == ("$", 2), START_TIMEOUT):
            failures.append("%s: the shell did not start; screen:\n%s" % (shell, session.screen()))
            return

        def case(name, typed, expected, tabs=1):
            if not session.fresh_prompt():
                failures.append("%s: %s: no fresh prompt; screen:\n%s" % (shell, name,
                                                                         session.screen()))
                return
            session.type(typed)
            session.wait(lambda: session.line()[0].rstrip() == "$ " + typed.rstrip())
            for _ in range(tabs):
                session.keys("Tab")
                time.sleep(0.15)
            if not session.wait(lambda: expected(session)):
                failures.append("%s: %s: typed %r + TAB; screen:\n%s" %
                                (shell, name, typed, session.screen()))

        def completes_to(text):
            # The whole line, and the cursor after it (after the space that ends a word).
            return lambda s: s.line() == ("$ " + text.rstrip(), len("$ " + text))

        def lists(words):
            def ok(s):
                screen = s.screen()
                return all(re.search(r"(^|\s)%s(\s|$)" % re.escape(w), screen) for w in words)
            return ok

        case("command", "orvex ver", completes_to("orvex version "))
        case("query", "orvex get thr", completes_to("orvex get threat-actor "))
        case("flag", "orvex get package --out", completes_to("orvex get package --output "))
        case("completion shell", "orvex completion fi", completes_to("orvex completion fish "))
        case("flag value", "orvex get package --output j",
             completes_to("orvex get package --output json "))
        case("list file", "orvex get package file:myl",
             completes_to("orvex get package file:mylist.txt "))
        # bash lists an ambiguous word on the second TAB, zsh and fish on the first.
        case("queries listed", "orvex get ", lists(names + ["orvex get"]),
             tabs=2 if shell == "bash" else 1)

        # Without a token the program answers nothing: the line stays as typed and nothing is
        # printed into the terminal.
        session.fresh_prompt()
        session.type(unset_token(shell))
        session.keys("Enter")
        time.sleep(0.3)
        untouched = lambda s: s.line() == ("$ orvex ver", len("$ orvex ver")) and \
            s.screen().strip() == "$ orvex ver"
        case("no token", "orvex ver", untouched, tabs=2)
        time.sleep(0.5)  # a late answer would show by now
        if not untouched(session):
            failures.append("%s: no token: the terminal changed:\n%s" % (shell, session.screen()))
    finally:
        if session is not None:
            session.close()
        shutil.rmtree(tmp, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--shell", action="append", choices=["bash", "zsh", "fish"])
    args = ap.parse_args()
    if shutil.which("tmux") is None:
        return missing(["tmux"])
    failures = []
    absent = []
    for shell in args.shell or ["bash", "zsh", "fish"]:
        if shutil.which(shell) is None:
            absent.append(shell)
            continue
        started = time.monotonic()
        before = len(failures)
        run_shell(shell, args.binary, failures)
        print("%s: %s (%.1fs)" % (shell, "ok" if len(failures) == before else "FAILED",
                                  time.monotonic() - started))
    for f in failures:
        print("FAIL " + f)
    if failures:
        return 1
    return missing(absent) if absent else 0


if __name__ == "__main__":
    sys.exit(main())
