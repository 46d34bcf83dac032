#!/usr/bin/env python3
"""Runs one command against a local stub, for manual experiments.

    tools/stub/run_with_stub.py [--routes ROUTES.json] -- COMMAND [ARG ...]

Starts the stub (the demo data, or the given routes file), runs COMMAND with ORVEX_URL set to the
stub's base URL ending in "/api" and ORVEX_API_TOKEN set to "demo-token" unless already set,
prints the requests the stub received on standard error, stops the stub and exits with the
command's status. Example:

    tools/stub/run_with_stub.py -- build/orvex get package go:github.com/google/uuid
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

STUB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stub.py")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--routes", help="routes file (default: the demo data)")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args(argv)
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command given")
    with tempfile.TemporaryDirectory() as tmp:
        record = os.path.join(tmp, "requests.jsonl")
        mode = ["serve", "--routes", args.routes] if args.routes else ["demo"]
        stub = subprocess.Popen([sys.executable, STUB] + mode + ["--record", record],
                                stdout=subprocess.PIPE)
        try:
            line = stub.stdout.readline().decode().strip()
            if not line.startswith("READY "):
                print("stub did not start", file=sys.stderr)
                return 2
            env = dict(os.environ)
            env["ORVEX_URL"] = line.split(" ", 1)[1] + "/api"
            env.setdefault("ORVEX_API_TOKEN", "demo-token")
            status = subprocess.call(command, env=env)
        finally:
            stub.terminate()
            stub.wait()
            stub.stdout.close()
        if os.path.exists(record):
            with open(record, encoding="utf-8") as f:
                for entry in map(json.loads, f):
                    print("stub: %s %s" % (entry["method"], entry["target"]), file=sys.stderr)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
