#!/usr/bin/env python3
"""Installation into a temporary prefix: the program, a manual page per command and the
completion scripts land where they belong, and the pages render without warnings.

    python3 tests/install/install_test.py --build-dir build
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from missing_tool import missing  # noqa: E402


def commands(binary, path, env):
    """Command paths below `path`, walked through the help texts' command lists."""
    out = subprocess.run([binary] + path + ["--help"], env=env, check=True,
                         stdout=subprocess.PIPE).stdout.decode()
    found = [path]
    if "Available Commands:\n" in out:
        block = out.split("Available Commands:\n", 1)[1].split("\n\n", 1)[0]
        for m in re.finditer(r"^  (\S+)", block, re.M):
            found += commands(binary, path + [m.group(1)], env) if m.group(1) != "help" else [
                path + ["help"]]
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build-dir", required=True)
    args = ap.parse_args()
    failures = []
    absent = []
    prefix = tempfile.mkdtemp(prefix="orvex-install-")
    try:
        subprocess.run(["cmake", "--install", args.build_dir, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        binary = os.path.join(prefix, "bin", "orvex")
        env = {"PATH": "/usr/bin:/bin", "HOME": prefix, "LANG": "C.UTF-8",
               "ORVEX_API_TOKEN": "t"}
        version = subprocess.run([binary, "version"], env=env, stdout=subprocess.PIPE)
        if version.returncode != 0:
            failures.append("the installed program does not run")

        scripts = {"bash": "share/bash-completion/completions/orvex",
                   "zsh": "share/zsh/site-functions/_orvex",
                   "fish": "share/fish/vendor_completions.d/orvex.fish"}
        for shell, rel in scripts.items():
            want = subprocess.run([binary, "completion", shell], env=env, check=True,
                                  stdout=subprocess.PIPE).stdout
            try:
                with open(os.path.join(prefix, rel), "rb") as f:
                    if f.read() != want:
                        failures.append("%s differs from 'orvex completion %s'" % (rel, shell))
            except OSError as e:
                failures.append("%s: %s" % (rel, e))

        mandir = os.path.join(prefix, "share", "man", "man1")
        pages = set(os.listdir(mandir)) if os.path.isdir(mandir) else set()
        want_pages = {"-".join(["orvex"] + p) + ".1" for p in commands(binary, [], env)}
        if pages != want_pages:
            failures.append("manual pages: missing %s, extra %s" %
                            (sorted(want_pages - pages), sorted(pages - want_pages)))
        if shutil.which("man") is None:
            absent.append("man")
        else:
            for page in sorted(pages & want_pages):
                r = subprocess.run(["man", "--warnings", "-l", os.path.join(mandir, page)],
                                   env=dict(env, MANWIDTH="80", MAN_KEEP_FORMATTING=""),
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                text = r.stdout.decode()
                if r.returncode != 0 or r.stderr or "SYNOPSIS" not in text or \
                        "orvex" not in text:
                    failures.append("%s renders badly: %s" % (page, r.stderr.decode()))
            # A page shows the options that --help lists.
            r = subprocess.run(["man", "-l", os.path.join(mandir, "orvex-get-package.1")],
                               env=dict(env, MANWIDTH="100"), stdout=subprocess.PIPE)
            for text in ("orvex get package [package|file:path] [flags]", "--output string",
                         "(default \"pretty\")", "EXAMPLES"):
                if text not in r.stdout.decode():
                    failures.append("orvex-get-package.1 lacks %r" % text)
    finally:
        shutil.rmtree(prefix, ignore_errors=True)
    for f in failures:
        print("FAIL " + f)
    print("install: %s" % ("FAILED" if failures else "ok"))
    if failures:
        return 1
    return missing(absent) if absent else 0


if __name__ == "__main__":
    sys.exit(main())
