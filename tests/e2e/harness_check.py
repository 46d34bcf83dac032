#!/usr/bin/env python3
"""The end-to-end runner must see its cases fail: run on the deliberately wrong cases of
tests/e2e/broken it reports each of them as FAIL, for the reason the case is wrong, and exits 1;
finding no case at all is an error too.

    python3 tests/e2e/harness_check.py --binary build/orvex [run.py options]
"""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
RUN = os.path.join(HERE, "run.py")
BROKEN = os.path.join(HERE, "broken")

# Each broken case and the one problem the runner must report for it.
EXPECTED = {
    "wrong-stdout.case": "stdout differs",
    "wrong-status.case": "status 0, expected 1",
    "wrong-request.case": "requests differ",
    "wrong-connections.case": "the requests came on 1 connections, expected 2",
    "wrong-table-row.case": "args 2 (version): stdout differs",
    "wrong-request-header.case":
        "request 1: Authorization is 'Bearer test-token', expected 'Bearer other-token'",
    "wrong-request-body.case": "request body differs",
    "wrong-proxy-request.case": "proxy requests differ",
    "wrong-tls-log.case": "TLS server's access log differs",
    "wrong-any-across-lines.case": "stdout differs",
}


def run(args):
    p = subprocess.run([sys.executable, RUN] + args, capture_output=True, timeout=300)
    return p.returncode, p.stdout.decode("utf-8", "replace")


def main(argv):
    failures = []
    status, broken_out = run(argv + ["--cases", BROKEN])
    if status != 1:
        failures.append("on the broken cases the runner exits %d, not 1" % status)
    lines = broken_out.splitlines()
    for name, problem in sorted(EXPECTED.items()):
        fail = [line for line in lines if line.startswith("FAIL %s: " % name)]
        if not fail:
            failures.append("%s is not reported as FAIL" % name)
        elif fail[0] != "FAIL %s: %s" % (name, problem):
            failures.append("%s fails for another reason than %r: %s" % (name, problem, fail[0]))
    if not lines or lines[-1] != "0 passed, %d failed" % len(EXPECTED):
        failures.append("closing line: %r" % (lines[-1] if lines else ""))
    unknown = set(f for f in os.listdir(BROKEN) if f.endswith(".case")) - set(EXPECTED)
    if unknown:
        failures.append("broken cases without an expected problem: %s" % ", ".join(sorted(unknown)))

    with tempfile.TemporaryDirectory(prefix="orvex-no-cases-") as empty:
        for extra in (["--cases", empty], ["--cases", BROKEN, "-k", "no-such-case"]):
            status, out = run(argv + extra)
            if status != 1 or "no case found" not in out:
                failures.append("finding no case (%s) gives status %d: %r" % (
                    " ".join(extra[2:]) or "empty directory", status, out))

    for f in failures:
        print("FAIL " + f)
    if failures:
        print("the end-to-end runner would let failing cases pass; on the broken cases it said:\n" +
              broken_out)
        return 1
    print("the runner fails %d broken cases and finds an empty selection wrong" % len(EXPECTED))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
