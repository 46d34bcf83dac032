#!/usr/bin/env python3
"""End-to-end tests: the real program against the local stub service.

    python3 tests/e2e/run.py --binary build/orvex [-k SUBSTRING ...] [--diff] [-j N]
    python3 tests/e2e/run.py --wine --binary build-windows/orvex.exe [...]

Runs every case file tests/e2e/cases/**/*.case, each in a fresh temporary directory that is the
current directory and HOME, prints one line per failing case and the closing line
"N passed, N failed" (", N skipped" when cases were left out), and exits non-zero when any case
fails. With --wine the Windows program runs under wine against the same stubs and cases; one
wine server is kept running for the whole run (wineserver -p), in the wine prefix named by
WINEPREFIX or else in one made beside the program. --diff (or ORVEX_E2E_DIFF=1) adds
unified diffs of standard output and standard error. The stub's own self-test
(tools/stub/stub_test.py) runs as one more case.

Case file format. Free text up to the first section header describes the case. A section header
is a line "-- NAME --"; the section's content is every line after it up to the next header, taken
byte for byte (so no blank lines between sections: a blank line is content).

  -- args --              one argument per line after the program name; an empty line is an
                          empty argument; no lines means no arguments. Several args sections
                          make a table: the case runs once per section, each run on its own
                          (fresh directory, stubs and servers) against the same expectations
  -- env --               NAME=value per line, added to a bare environment of PATH, HOME (the
                          case directory) and LANG=C.UTF-8; "!NAME" removes a variable. With a
                          stub, ORVEX_URL={{URL}} and ORVEX_API_TOKEN=test-token come preset.
                          Several env sections make a table as args sections do: the case runs
                          once per env section and args section
  -- stdout-to --         where standard output goes instead of a pipe read by the runner: a
                          path (such as /dev/full, a device that is always full), or
                          "closed pipe" for a pipe whose reader is gone before the program
                          starts; the stdout section is then left empty
  -- tty --               the streams named on its lines ("stdout", "stderr"; none means stdout)
                          are each a pseudo-terminal of their own (80x24, no output
                          translation); the others stay pipes
  -- stub --              ROUTES.json for the stub (tools/stub/stub.py serve)
  -- stub2 --             ROUTES.json for a second stub on 127.0.0.2 (cross-host redirects)
  -- stub2-same-host --   the same, the second stub on 127.0.0.1 on another port
  -- file: NAME --        a file created in the case directory (NAME relative to it)
  -- stdout --            the exact expected bytes; absent means empty
  -- stderr --            the exact expected bytes; absent means empty
  -- status --            the expected exit status, or the name of the signal that ended the
                          program ("SIGPIPE")
  -- requests --          "METHOD TARGET" per request the stubs received, in order; requests to
                          the second stub are written "[2] METHOD TARGET"; absent means unchecked
  -- requests-any-order -- the same, in any order (requests sent at once arrive as they come)
  -- request-headers --   "N: Name: value" (header Name of request N, counted from 1 across both
                          stubs, equals value; repeated headers are joined by ", ") or "N: !Name"
                          (absent); names compare without regard to case
  -- request-body --      the exact body of the last request the stubs received (text; an
                          empty section means an empty body); absent means unchecked
  -- noeol --             the section just before has no final line feed (its last line ends the
                          content without one)
  -- tls --               nginx directives for a TLS server (HTTP/2 offered) on a free port of
                          127.0.0.1, its certificate {{PKI}}/good.pem unless the directives name
                          another with ssl_certificate; ORVEX_URL={{TLSURL}} comes preset
  -- tls-log --           the TLS server's access log, one "METHOD TARGET PROTOCOL" per request;
                          absent means unchecked
  -- connections --       the number of connections that carried the requests the stubs and the
                          TLS server received (a list file's requests share one: 1); absent
                          means unchecked
  -- proxy --             a forward proxy (tools/stub/proxy.py) on a free port of 127.0.0.1;
                          each line "NAME=HOST:PORT" makes the proxy reach NAME at HOST:PORT,
                          and a line "auth: USER:PASSWORD" makes it ask for those credentials
                          (407) before it forwards anything; {{PROXYHOST}} is its host and port
  -- proxy-requests --    "METHOD TARGET" per request the proxy received ("CONNECT NAME:443"
                          for a tunnel); absent means unchecked
  -- proxy-headers --     the request-headers format for the requests the proxy received
  -- stall --             a listener on a free port of 127.0.0.1 that accepts connections and
                          never answers; ORVEX_URL={{STALLURL}} comes preset
  -- timeout --           seconds the program may run (default 180)
  -- memory --            MiB of address space the program may take (its RLIMIT_AS); not set
                          under the sanitizers (ASAN_OPTIONS set), whose shadow memory needs more,
                          nor under wine, which reserves more on its own: the closing lines then
                          name the cases whose limit was left out
  -- windows --           how the case runs under wine (--wine): "skip: REASON" leaves it out
                          (the closing line counts it as skipped), "parent: explorer.exe" starts
                          the program from a parent process of that name
  -- stdout-windows --, -- stderr-windows --, -- status-windows --, -- tls-log-windows --,
  -- proxy-requests-windows --
                          under wine, what is expected instead of stdout, stderr, status,
                          tls-log and proxy-requests

Escapes. A content line that starts with "-- " is written with a backslash in front ("\\-- x");
more generally one backslash is removed from the front of any line made of backslashes followed
by "-- ". Case files are read as bytes, so carriage returns and other bytes can stand in them
literally (tests/e2e/cases/.gitattributes keeps git from converting them).

Placeholders, replaced everywhere in the case (args, env, files, stub sections, expectations):
  {{URL}}   base URL of the stub including "/api", e.g. http://127.0.0.1:PORT/api
  {{HOST}}  host and port of the stub, e.g. 127.0.0.1:PORT (the Host header)
  {{URL2}}, {{HOST2}}  the same for the second stub
  {{PORT}}, {{PORT2}}  the port of each stub alone
  {{DIR}}   the case directory (absolute path)
  {{TLSURL}}, {{TLSHOST}}  the same for the TLS server: https://127.0.0.1:PORT/api
  {{PKI}}   a directory made once per run by openssl, removed at the end: ca.pem (a throwaway
            CA that nothing else trusts), hashed/ (that CA in a hashed directory), and the
            server certificates good.pem (for 127.0.0.1), other-name.pem (for
            elsewhere.example), zero-address.pem (for 0.0.0.0, an address that no proxy rule
            leaves out, unlike loopback ones), expired.pem (for 127.0.0.1, expired in 2020);
            stranger-ca.pem, a second throwaway CA, and stranger.pem (for 127.0.0.1, signed by
            it); all server certificates with the key server.key. Under wine, ca.pem is trusted
            by the wine prefix's certificate store (the current user's root store, through
            trust_ca.exe built beside the program) from when the directory is made until the end
            of the run, and is forgotten then, also after a failure; stranger-ca.pem never is.
            The certificates for an address name it also as a DNS name: wine checks a server's
            name against those only, not against IP addresses
  {{STALLURL}}  https://127.0.0.1:PORT/api of the stalling listener
  {{PROXYHOST}}  host and port of the proxy
  {{REPEAT:N:TEXT}}  TEXT repeated N times (TEXT without "}}"), for long lines
  {{NUMBERED:N:TEXT}}  the same, each "#" in TEXT replaced by the repetition's number (1 to N),
            for many distinct names
  {{NAME}}, {{VERSION}}, {{GIT_COMMIT}}, {{BUILD_DATE}}  the build information the program was
            configured with (--name, --version, --git-commit, --build-date; by default read from
            the CMakeCache.txt of the build the program lies in); an empty name stands for the
            program file's base name
In expected stdout and stderr, {{ANY}} matches any text within one line.

Finding no case is an error. tests/e2e/harness_check.py checks that deliberately wrong cases
fail.

Routes in the stub sections match the request target as the stub receives it, so they are
written with the "/api" prefix: {"path": "/api/package/GO/github.com/google/uuid", ...}.
"""

import argparse
import concurrent.futures
import difflib
import fcntl
import json
import os
import pty
import re
import resource
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CASES_DIR = os.path.join(ROOT, "tests", "e2e", "cases")
STUB = os.path.join(ROOT, "tools", "stub", "stub.py")
STUB_SELF_TEST = os.path.join(ROOT, "tools", "stub", "stub_test.py")
PROXY = os.path.join(ROOT, "tools", "stub", "proxy.py")
# Generous: the answer-size cases move 1 GiB, which takes long on a busy machine.
CASE_TIMEOUT = 180

HEADER = re.compile(rb"^-- (args|env|tty|stub|stub2|stub2-same-host|stdout|stderr|status|"
                    rb"requests|requests-any-order|request-headers|request-body|noeol|tls|tls-log|connections|stall|timeout|"
                    rb"stdout-to|proxy|proxy-requests|proxy-headers|memory|"
                    rb"windows|stdout-windows|stderr-windows|status-windows|tls-log-windows|"
                    rb"proxy-requests-windows|"
                    rb"file: .+) --$")
ESCAPED = re.compile(rb"^(\\+)-- ")
ANY = b"{{ANY}}"


class CaseError(Exception):
    """A case file that cannot be read as a case."""


# ---------------------------------------------------------------------------------------------
# Reading case files


def parse_case(data):
    """Returns {section name: content bytes}; "file: NAME" sections under ("file", NAME), and
    under "args" the list of every args section's content."""
    sections = {}
    rows = []
    envs = []
    order = []
    current = None
    for raw in data.split(b"\n")[:-1] if data.endswith(b"\n") else data.split(b"\n"):
        m = HEADER.match(raw)
        if m:
            name = m.group(1).decode("utf-8")
            if name == "noeol":
                if current is None or not sections[current].endswith(b"\n"):
                    raise CaseError("-- noeol -- must follow a section with content")
                sections[current] = sections[current][:-1]
                current = None
                continue
            key = ("file", name[len("file: "):]) if name.startswith("file: ") else name
            if key == "args":
                key = ("args", len(rows))
                rows.append(key)
            if key == "env":
                key = ("env", len(envs))
                envs.append(key)
            if key in sections:
                raise CaseError("section %r given twice" % (name,))
            sections[key] = b""
            order.append(key)
            current = key
            continue
        if current is None:
            continue  # the description
        e = ESCAPED.match(raw)
        if e:
            raw = raw[1:]
        sections[current] += raw + b"\n"
    if not rows or "status" not in sections:
        raise CaseError("a case needs an args and a status section")
    sections["args"] = [sections.pop(key) for key in rows]
    if envs:
        sections["env"] = [sections.pop(key) for key in envs]
    return sections


def expand(data, values):
    if isinstance(data, list):
        return [expand(item, values) for item in data]

    def repeat(m):
        return m.group(2) * int(m.group(1))

    def numbered(m):
        return b"".join(m.group(2).replace(b"#", str(n).encode()) for n in range(1, int(m.group(1)) + 1))

    data = re.sub(rb"\{\{REPEAT:(\d+):((?:(?!\}\}).)*)\}\}", repeat, data)
    data = re.sub(rb"\{\{NUMBERED:(\d+):((?:(?!\}\}).)*)\}\}", numbered, data)
    for name, value in values.items():
        data = data.replace(b"{{" + name.encode() + b"}}", value.encode())
    return data


def lines_of(section):
    if not section:
        return []
    text = section[:-1] if section.endswith(b"\n") else section
    return [line.decode("utf-8") for line in text.split(b"\n")]


def output_matches(expected, actual):
    if ANY not in expected:
        return expected == actual
    pattern = b"[^\n]*".join(re.escape(part) for part in expected.split(ANY))
    return re.fullmatch(pattern, actual, re.DOTALL) is not None


# ---------------------------------------------------------------------------------------------
# Stubs


def stop_process(process):
    """Ends a helper server started by a case (SIGTERM, then SIGKILL after 5 s) and closes its
    pipes."""
    if process is None:
        return
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    for pipe in (process.stdout, process.stderr):
        if pipe:
            pipe.close()


def free_port(host):
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind((host, 0))
        return s.getsockname()[1]


class Stub:
    def __init__(self, host):
        self.host = host
        self.port = free_port(host)
        self.process = None

    @property
    def hostport(self):
        return "%s:%d" % (self.host, self.port)

    def start(self, routes_path, record_path):
        """Starts the stub on the chosen port; returns an error text or None."""
        for _ in range(3):
            self.process = subprocess.Popen(
                [sys.executable, STUB, "serve", "--routes", routes_path, "--host", self.host,
                 "--port", str(self.port), "--record", record_path],
                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            line = self.process.stdout.readline().decode("utf-8", "replace")
            if line.startswith("READY "):
                return None
            err = self.process.stderr.read().decode("utf-8", "replace")
            self.process.wait()
            if "Address already in use" not in err:
                return "stub did not start: " + (err.strip().splitlines() or ["?"])[-1]
            self.port = free_port(self.host)
        return "stub did not start: no free port"

    def stop(self):
        stop_process(self.process)


# ---------------------------------------------------------------------------------------------
# A real TLS server: nginx with throwaway certificates


OPENSSL_CONFIG = """\
[req]
distinguished_name = dn
prompt = no
[dn]
CN = orvex test
[ca_ext]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[good]
subjectAltName = IP:127.0.0.1, DNS:127.0.0.1
[other_name]
subjectAltName = DNS:elsewhere.example
[zero_address]
subjectAltName = IP:0.0.0.0, DNS:0.0.0.0
[ca]
default_ca = test_ca
[test_ca]
database = index.txt
new_certs_dir = .
serial = serial
default_md = sha256
policy = any
email_in_dn = no
unique_subject = no
[any]
commonName = supplied
"""


class Pki:
    """The throwaway CA and server certificates, made on first use, removed at exit. Under wine
    the CA is trusted by the prefix's certificate store while the run lasts."""

    def __init__(self):
        self.lock = threading.Lock()
        self.dir = None
        self.problem = None
        self.trusted = False

    def get(self):
        """Returns (directory or None, problem text or None)."""
        with self.lock:
            if self.dir is None and self.problem is None:
                d = tempfile.mkdtemp(prefix="orvex-pki-")
                try:
                    self._make(d)
                    self.dir = d
                except (OSError, subprocess.CalledProcessError) as e:
                    shutil.rmtree(d, ignore_errors=True)
                    detail = getattr(e, "stderr", b"") or b""
                    self.problem = "cannot make test certificates (run scripts/setup): %s %s" % (
                        e, detail.decode("utf-8", "replace").strip())
                if self.dir and WINE.active:
                    # Trusted before any case can use it; forgotten in cleanup().
                    self.trusted = True
                    self.problem = WINE.trust(os.path.join(self.dir, "ca.pem"), True)
            return self.dir, self.problem

    def cleanup(self):
        """Forgets the CA under wine, then removes the files; returns a problem text or None."""
        problem = None
        if self.trusted:
            problem = WINE.trust(os.path.join(self.dir, "ca.pem"), False)
            self.trusted = False
        if self.dir:
            shutil.rmtree(self.dir, ignore_errors=True)
        return problem

    @staticmethod
    def _make(d):
        def openssl(*args):
            subprocess.run(["openssl"] + list(args), cwd=d, check=True, capture_output=True,
                           env=dict(os.environ, OPENSSL_CONF=os.path.join(d, "openssl.cnf")))

        with open(os.path.join(d, "openssl.cnf"), "w") as f:
            f.write(OPENSSL_CONFIG)
        open(os.path.join(d, "index.txt"), "w").close()
        with open(os.path.join(d, "serial"), "w") as f:
            f.write("01\n")
        key = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes"]
        openssl("req", "-x509", *key, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
                "-subj", "/CN=orvex throwaway test CA", "-extensions", "ca_ext")
        openssl("req", "-x509", *key, "-keyout", "stranger-ca.key", "-out", "stranger-ca.pem",
                "-days", "2", "-subj", "/CN=orvex stranger test CA", "-extensions", "ca_ext")
        openssl("req", "-new", *key, "-keyout", "server.key", "-out", "server.csr")
        for name, ca, section in (("good", "ca", "good"), ("other-name", "ca", "other_name"),
                                  ("zero-address", "ca", "zero_address"),
                                  ("stranger", "stranger-ca", "good")):
            openssl("x509", "-req", "-in", "server.csr", "-CA", ca + ".pem", "-CAkey",
                    ca + ".key", "-CAcreateserial", "-days", "2", "-extfile", "openssl.cnf",
                    "-extensions", section, "-out", name + ".pem")
        openssl("ca", "-batch", "-config", "openssl.cnf", "-cert", "ca.pem", "-keyfile",
                "ca.key", "-in", "server.csr", "-out", "expired.pem", "-notext", "-startdate",
                "20200101000000Z", "-enddate", "20200102000000Z", "-extensions", "good")
        hashed = os.path.join(d, "hashed")
        os.mkdir(hashed)
        h = subprocess.run(["openssl", "x509", "-hash", "-noout", "-in", "ca.pem"], cwd=d,
                           check=True, capture_output=True).stdout.decode().strip()
        shutil.copy(os.path.join(d, "ca.pem"), os.path.join(hashed, h + ".0"))


PKI = Pki()

NGINX_CONFIG = """\
daemon off;
master_process off;
worker_processes 1;
pid {dir}/nginx.pid;
error_log {dir}/error.log warn;
events {{ worker_connections 64; }}
http {{
  log_format requests '$request_method $request_uri $server_protocol';
  log_format connections '$connection';
  access_log off;
  client_body_temp_path {dir}/body;
  proxy_temp_path {dir}/proxy;
  fastcgi_temp_path {dir}/fastcgi;
  uwsgi_temp_path {dir}/uwsgi;
  scgi_temp_path {dir}/scgi;
  server {{
    listen 127.0.0.1:{port} ssl http2;
    ssl_certificate_key {pki}/server.key;
    access_log {dir}/access.log requests;
    access_log {dir}/connections.log connections;
    default_type application/json;
{certificate}{directives}
  }}
}}
"""


class TlsServer:
    def __init__(self):
        self.port = free_port("127.0.0.1")
        self.process = None
        self.dir = None

    @property
    def hostport(self):
        return "127.0.0.1:%d" % self.port

    def start(self, directives, pki, case_dir):
        """Starts nginx with the case's directives; returns an error text or None."""
        if shutil.which("nginx") is None and not os.path.exists("/usr/sbin/nginx"):
            return "nginx is not installed (run scripts/setup)"
        nginx = shutil.which("nginx") or "/usr/sbin/nginx"
        self.dir = os.path.join(case_dir, "nginx")
        os.mkdir(self.dir)
        text = directives.decode("utf-8")
        certificate = "" if "ssl_certificate " in text else (
            "    ssl_certificate %s/good.pem;\n" % pki)
        for _ in range(3):
            conf = os.path.join(self.dir, "nginx.conf")
            with open(conf, "w") as f:
                f.write(NGINX_CONFIG.format(dir=self.dir, port=self.port, pki=pki,
                                            certificate=certificate, directives=text))
            self.process = subprocess.Popen(
                [nginx, "-p", self.dir, "-c", conf, "-e", os.path.join(self.dir, "error.log")],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline and self.process.poll() is None:
                try:
                    socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                    return None
                except OSError:
                    time.sleep(0.05)
            err = self.process.stderr.read().decode("utf-8", "replace") if (
                self.process.poll() is not None) else ""
            self.stop()
            if "Address already in use" not in err:
                return "nginx did not start: " + (err.strip().splitlines() or ["?"])[-1]
            self.port = free_port("127.0.0.1")
        return "nginx did not start: no free port"

    def stop(self):
        stop_process(self.process)

    def access_log(self, name="access.log"):
        path = os.path.join(self.dir or "", name)
        if not self.dir or not os.path.exists(path):
            return []
        with open(path, encoding="utf-8") as f:
            return [line.rstrip("\n") for line in f if line.strip()]


class ProxyServer:
    """tools/stub/proxy.py on a free port of 127.0.0.1, recording what it receives."""

    def __init__(self, case_dir):
        self.record = os.path.join(case_dir, "proxy.jsonl")
        self.process = None
        self.hostport = None

    def start(self, section):
        maps = []
        for line in lines_of(section):
            if line.startswith("auth: "):
                maps += ["--auth", line[len("auth: "):]]
            else:
                maps += ["--map", line]
        self.process = subprocess.Popen(
            [sys.executable, PROXY, "--record", self.record] + maps,
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        line = self.process.stdout.readline().decode("utf-8", "replace")
        if not line.startswith("READY http://"):
            return "proxy did not start: " + self.process.stderr.read().decode(
                "utf-8", "replace").strip()
        self.hostport = line.strip()[len("READY http://"):]
        return None

    def stop(self):
        stop_process(self.process)

    def records(self):
        if not os.path.exists(self.record):
            return []
        with open(self.record, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]


class StallListener:
    """Accepts connections on a loopback port and never sends or reads a byte."""

    def __init__(self):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(16)
        self.port = self.sock.getsockname()[1]
        self.held = []
        self.thread = threading.Thread(target=self._accept, daemon=True)
        self.thread.start()

    def _accept(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            self.held.append(conn)

    def stop(self):
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.sock.close()
        for c in self.held:
            c.close()


# ---------------------------------------------------------------------------------------------
# Running the program


def base_env(case_dir):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": case_dir, "LANG": "C.UTF-8"}
    # Sanitizer settings do not change the program's behaviour; keep them for sanitizer builds.
    for name, value in os.environ.items():
        if name.split("_")[0] in ("ASAN", "UBSAN", "LSAN"):
            env[name] = value
    return env


def read_all(fd, sink):
    while True:
        try:
            chunk = os.read(fd, 65536)
        except OSError:  # EIO: the terminal's other side is closed
            break
        if not chunk:
            break
        sink.append(chunk)


def open_terminal():
    """A pseudo-terminal (master, slave) of 80x24 without output translation."""
    master, slave = pty.openpty()
    attrs = termios.tcgetattr(slave)
    attrs[1] &= ~termios.OPOST  # no "\n" to "\r\n" translation
    termios.tcsetattr(slave, termios.TCSANOW, attrs)
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
    return master, slave


def run_redirected(argv, env, cwd, stdout_to, timeout):
    """Runs with standard output going to a path or to a pipe without reader; returns (b"",
    stderr bytes, status or None on timeout)."""
    if stdout_to == "closed pipe":
        reader, writer = os.pipe()
        os.close(reader)
        target = writer
    else:
        target = os.open(stdout_to, os.O_WRONLY)
    try:
        p = subprocess.run(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=target,
                           stderr=subprocess.PIPE, timeout=timeout)
    except subprocess.TimeoutExpired as e:
        return b"", e.stderr or b"", None
    finally:
        os.close(target)
    return b"", p.stderr, p.returncode


def memory_limit_left_out():
    """Why a case's -- memory -- section cannot be applied in this run, or None."""
    if WINE.active:
        return "under wine"
    if os.environ.get("ASAN_OPTIONS"):
        return "under the sanitizers"
    return None


def address_space_limit(mib):
    """What the child runs before the program: the limit on its address space, if any."""
    if mib is None:
        return None
    size = mib << 20
    return lambda: resource.setrlimit(resource.RLIMIT_AS, (size, size))


def run_program(argv, env, cwd, tty, timeout=CASE_TIMEOUT, memory=None):
    """Returns (stdout bytes, stderr bytes, status or None on timeout); `tty` is the set of
    streams ("stdout", "stderr") that are terminals; `memory` the MiB of address space the
    program may take."""
    limit = address_space_limit(memory)
    if not tty:
        try:
            p = subprocess.run(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                               capture_output=True, timeout=timeout, preexec_fn=limit)
        except subprocess.TimeoutExpired as e:
            return e.stdout or b"", e.stderr or b"", None
        return p.stdout, p.stderr, p.returncode
    terminals = {name: open_terminal() for name in ("stdout", "stderr") if name in tty}
    streams = {name: terminals[name][1] if name in terminals else subprocess.PIPE
               for name in ("stdout", "stderr")}
    p = subprocess.Popen(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL, preexec_fn=limit,
                         **streams)
    for _, slave in terminals.values():
        os.close(slave)
    out, err = [], []
    sources = [terminals[name][0] if name in terminals else getattr(p, name).fileno()
               for name in ("stdout", "stderr")]
    readers = [threading.Thread(target=read_all, args=(sources[0], out)),
               threading.Thread(target=read_all, args=(sources[1], err))]
    for t in readers:
        t.start()
    try:
        status = p.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
        status = None
    for t in readers:
        t.join()
    for master, _ in terminals.values():
        os.close(master)
    for pipe in (p.stdout, p.stderr):
        if pipe:
            pipe.close()
    return b"".join(out), b"".join(err), status


# ---------------------------------------------------------------------------------------------
# One case


class Outcome:
    def __init__(self, name):
        self.name = name
        self.problems = []  # one short text each
        self.diffs = []  # readable diff blocks
        self.skipped = None  # why the case did not run
        self.unlimited = None  # why its -- memory -- section was left out

    @property
    def passed(self):
        return not self.problems


def show(data):
    """Bytes as readable lines: control characters and invalid UTF-8 escaped."""
    text = data.decode("utf-8", "backslashreplace")
    out = []
    for line in text.split("\n"):
        out.append("".join(c if c == "\t" or c >= " " and c != "\x7f" else "\\x%02x" % ord(c)
                           for c in line))
    if out and out[-1] == "":
        out.pop()
    elif out:
        out[-1] += "  (no final line feed)"
    return out


def diff(label, expected, actual):
    return "\n".join(difflib.unified_diff(show(expected), show(actual), "expected " + label,
                                          "actual " + label, lineterm=""))


def header_values(headers, name):
    values = [v for k, v in headers if k.lower() == name.lower()]
    return ", ".join(values) if values else None


def check_headers(lines, records, outcome, what="request"):
    for line in lines:
        m = re.fullmatch(r"(\d+): (!?)([^:]+)(?:: (.*))?", line)
        if not m or (m.group(2) == "") == (m.group(4) is None):
            outcome.problems.append("bad headers line %r" % line)
            continue
        n, absent, name, value = int(m.group(1)), m.group(2), m.group(3), m.group(4)
        if n < 1 or n > len(records):
            outcome.problems.append("%s %d was not received" % (what, n))
            continue
        got = header_values(records[n - 1]["headers"], name)
        if absent and got is not None:
            outcome.problems.append("%s %d has %s: %s" % (what, n, name, got))
        elif not absent and got != value:
            outcome.problems.append("%s %d: %s is %r, expected %r" % (what, n, name, got, value))


def check_requests(sections, records, hosts, outcome):
    if "requests" in sections:
        seen = []
        for r in records:
            mark = "[2] " if header_values(r["headers"], "Host") == hosts.get(2) else ""
            seen.append("%s%s %s" % (mark, r["method"], r["target"]))
        want = lines_of(sections["requests"])
        if seen != want:
            outcome.problems.append("requests differ")
            outcome.diffs.append("\n".join(difflib.unified_diff(
                want, seen, "expected requests", "actual requests", lineterm="")))
    if "requests-any-order" in sections:
        seen = sorted("%s%s %s" % ("[2] " if header_values(r["headers"], "Host") == hosts.get(2)
                                   else "", r["method"], r["target"]) for r in records)
        want = sorted(lines_of(sections["requests-any-order"]))
        if seen != want:
            outcome.problems.append("requests differ")
            outcome.diffs.append("\n".join(difflib.unified_diff(
                want, seen, "expected requests", "actual requests", lineterm="")))
    check_headers(lines_of(sections.get("request-headers", b"")), records, outcome)


def check_proxy(sections, proxy, outcome):
    records = proxy.records() if proxy else []
    if "proxy-requests" in sections:
        seen = ["%s %s" % (r["method"], r["target"]) for r in records]
        want = lines_of(sections["proxy-requests"])
        if seen != want:
            outcome.problems.append("proxy requests differ")
            outcome.diffs.append("\n".join(difflib.unified_diff(
                want, seen, "expected proxy requests", "actual proxy requests", lineterm="")))
    check_headers(lines_of(sections.get("proxy-headers", b"")), records, outcome, "proxy request")


def check_request_body(sections, records, outcome):
    if "request-body" not in sections:
        return
    if not records:
        outcome.problems.append("no request was received")
        return
    want = sections["request-body"].decode("utf-8", errors="replace")
    seen = records[-1]["body"]
    if seen != want:
        outcome.problems.append("request body differs")
        outcome.diffs.append("".join(difflib.unified_diff(
            want.splitlines(True), seen.splitlines(True), "expected request body",
            "actual request body")))


def check_connections(sections, records, hosts, tls, outcome):
    if "connections" not in sections:
        return
    seen = {("[2]" if header_values(r["headers"], "Host") == hosts.get(2) else "[1]",
             r["connection"]) for r in records}
    if tls:
        seen |= {("tls", line) for line in tls.access_log("connections.log")}
    want = int(sections["connections"].strip())
    if len(seen) != want:
        outcome.problems.append("the requests came on %d connections, expected %d" % (
            len(seen), want))


def run_case(path, binary, cases_dir, build_info):
    """Runs a case once per args section; one outcome for all of them."""
    name = os.path.relpath(path, cases_dir)
    outcome = Outcome(name)
    try:
        with open(path, "rb") as f:
            sections = parse_case(f.read())
    except (CaseError, OSError) as e:
        outcome.problems.append(str(e))
        return outcome
    if WINE.active:
        try:
            for line in lines_of(sections.get("windows", b"")):
                key, _, value = line.partition(":")
                if key == "skip":
                    outcome.skipped = value.strip()
                    return outcome
                if key == "parent":
                    sections["parent"] = value.strip().encode("utf-8")
                else:
                    raise CaseError("bad windows line %r" % line)
        except CaseError as e:
            outcome.problems.append(str(e))
            return outcome
        for label in ("stdout", "stderr", "status", "tls-log", "proxy-requests"):
            if label + "-windows" in sections:
                sections[label] = sections[label + "-windows"]
    envs = sections.get("env", [None])
    rows = [(a, e) for e in envs for a in sections["args"]]
    for i, (args, env) in enumerate(rows):
        row = Outcome(name)
        run_row(dict(sections, args=args, env=env if env is not None else b""), binary, build_info,
                row)
        if len(rows) == 1:
            return row
        outcome.unlimited = outcome.unlimited or row.unlimited
        label = "args %d (%s)" % (i % len(sections["args"]) + 1,
                                  " ".join(lines_of(args)) or "none")
        if len(envs) > 1:
            label += ", env %d (%s)" % (i // len(sections["args"]) + 1,
                                        " ".join(lines_of(env)) or "none")
        outcome.problems += ["%s: %s" % (label, p) for p in row.problems]
        outcome.diffs += ["%s:\n%s" % (label, d) for d in row.diffs]
    return outcome


def run_row(sections, binary, build_info, outcome):
    case_dir = tempfile.mkdtemp(prefix="orvex-e2e-")
    stubs = {}
    tls = None
    stall = None
    proxy = None
    try:
        work = os.path.join(case_dir, "work")
        os.mkdir(work)
        values = dict(build_info, DIR=work)
        if "stub" in sections:
            stubs[1] = Stub("127.0.0.1")
            values.update(URL="http://%s/api" % stubs[1].hostport, HOST=stubs[1].hostport,
                          PORT=str(stubs[1].port))
        second = "stub2-same-host" if "stub2-same-host" in sections else "stub2"
        if second in sections:
            stubs[2] = Stub("127.0.0.1" if second == "stub2-same-host" else "127.0.0.2")
            values.update(URL2="http://%s/api" % stubs[2].hostport, HOST2=stubs[2].hostport,
                          PORT2=str(stubs[2].port))
        if "tls" in sections:
            pki, problem = PKI.get()
            if problem:
                raise CaseError(problem)
            tls = TlsServer()
            values.update(PKI=pki)
        if "stall" in sections:
            stall = StallListener()
            values.update(STALLURL="https://127.0.0.1:%d/api" % stall.port)
        if tls:
            values.update(TLSURL="https://%s/api" % tls.hostport, TLSHOST=tls.hostport)
        sections = {k: expand(v, values) for k, v in sections.items()}
        if tls:
            problem = tls.start(sections["tls"], values["PKI"], case_dir)
            if problem:
                raise CaseError(problem)
        if "proxy" in sections:
            # The proxy's map may name the TLS server or a stub, so it starts after them; its
            # own address is known only then, and is filled into the remaining sections.
            proxy = ProxyServer(case_dir)
            problem = proxy.start(expand(sections["proxy"], values))
            if problem:
                raise CaseError(problem)
            values["PROXYHOST"] = proxy.hostport
            sections = {k: expand(v, values) for k, v in sections.items()}
        record = os.path.join(case_dir, "requests.jsonl")
        for key, section in (("stub", 1), (second, 2)):
            if section not in stubs:
                continue
            routes = os.path.join(case_dir, key + ".json")
            with open(routes, "wb") as f:
                f.write(sections[key])
            problem = stubs[section].start(routes, record)
            if problem:
                raise CaseError(problem)

        for key, content in sections.items():
            if isinstance(key, tuple):
                target = os.path.normpath(os.path.join(work, key[1]))
                if not target.startswith(work + os.sep):
                    raise CaseError("file %r lies outside the case directory" % key[1])
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "wb") as f:
                    f.write(content)

        env = base_env(work)
        if stubs or tls or stall:
            env["ORVEX_URL"] = (values["TLSURL"] if tls else
                                values["STALLURL"] if stall else values["URL"])
            env["ORVEX_API_TOKEN"] = "test-token"
        for line in lines_of(sections.get("env", b"")):
            if line.startswith("!"):
                env.pop(line[1:], None)
            elif "=" in line:
                k, v = line.split("=", 1)
                env[k] = v
            else:
                raise CaseError("bad env line %r" % line)

        args = lines_of(sections["args"])
        timeout = int(sections.get("timeout", b"").strip() or CASE_TIMEOUT)
        tty = set()
        if "tty" in sections:
            tty = set(lines_of(sections["tty"])) or {"stdout"}
            if not tty <= {"stdout", "stderr"}:
                raise CaseError("bad tty section: %r" % sections["tty"])
        memory = int(sections["memory"].strip()) if "memory" in sections else None
        if memory is not None and memory_limit_left_out():
            outcome.unlimited = memory_limit_left_out()
            memory = None
        argv = [binary] + args
        if WINE.active:
            env.update(WINE.env())
            argv = WINE.command(binary, sections.get("parent", b"").decode("utf-8") or None) + args
        if "stdout-to" in sections:
            stdout_to = sections["stdout-to"].decode("utf-8").strip()
            stdout, stderr, status = run_redirected(argv, env, work, stdout_to, timeout)
        else:
            stdout, stderr, status = run_program(argv, env, work, tty, timeout, memory)

        for s in stubs.values():
            s.stop()
        if tls:
            tls.stop()
        if status is None:
            outcome.problems.append("timed out after %ds" % timeout)
        status_text = sections["status"].decode("utf-8").strip() or "0"
        want_status = (-int(getattr(signal, status_text)) if status_text.startswith("SIG") else
                       int(status_text))
        if status is not None and status != want_status:
            outcome.problems.append("status %d, expected %s" % (status, status_text))
        for label, actual in (("stdout", stdout), ("stderr", stderr)):
            expected = sections.get(label, b"")
            if not output_matches(expected, actual):
                outcome.problems.append(label + " differs")
                outcome.diffs.append(diff(label, expected, actual))
        records = []
        if os.path.exists(record):
            with open(record, encoding="utf-8") as f:
                records = [json.loads(line) for line in f if line.strip()]
        hosts = {i: s.hostport for i, s in stubs.items()}
        check_requests(sections, records, hosts, outcome)
        check_request_body(sections, records, outcome)
        check_connections(sections, records, hosts, tls, outcome)
        if proxy:
            proxy.stop()
        check_proxy(sections, proxy, outcome)
        if "tls-log" in sections:
            want, seen = lines_of(sections["tls-log"]), tls.access_log() if tls else []
            if seen != want:
                outcome.problems.append("TLS server's access log differs")
                outcome.diffs.append("\n".join(difflib.unified_diff(
                    want, seen, "expected access log", "actual access log", lineterm="")))
    except (CaseError, OSError, ValueError) as e:
        outcome.problems.append(str(e))
    finally:
        for s in stubs.values():
            s.stop()
        if tls:
            tls.stop()
        if stall:
            stall.stop()
        if proxy:
            proxy.stop()
        shutil.rmtree(case_dir, ignore_errors=True)


class Wine:
    """The Windows program under wine: one wine prefix and one persistent wine server for the
    whole run, so that each start of the program takes a fraction of a second."""

    def __init__(self):
        self.active = False
        self.prefix = None
        self.server = None
        self.trust_ca = None

    def env(self):
        return {"WINEPREFIX": self.prefix, "WINEDEBUG": "-all",
                "WINEDLLOVERRIDES": "mscoree,mshtml="}

    def command(self, binary, parent=None):
        if parent is None:
            return ["wine", binary]
        launcher = os.path.join(os.path.dirname(binary), "desktop", parent)
        return ["wine", launcher, "Z:" + binary.replace("/", "\\")]

    def start(self, binary):
        if shutil.which("wine") is None or shutil.which("wineserver") is None:
            return "wine is not installed (scripts/setup windows)"
        self.trust_ca = os.path.join(os.path.dirname(binary), "trust_ca.exe")
        if not os.path.exists(self.trust_ca):
            return "%s is missing (scripts/build-windows)" % self.trust_ca
        self.prefix = os.environ.get("WINEPREFIX") or os.path.join(os.path.dirname(binary), "wine")
        env = dict(os.environ, **self.env())
        self.server = subprocess.Popen(["wineserver", "-p", "-f"], env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The first start in a new prefix sets it up, which takes a while, and starts wine's
        # own services, which outlive it: they must hold no pipe of a case open.
        p = subprocess.run(["wine", "cmd", "/c", "exit"], env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        if p.returncode != 0:
            self.stop()
            return "wine does not start (status %d)" % p.returncode
        self.active = True
        return None

    def trust(self, certificate, trusted):
        """Adds a certificate authority to the trusted root store of the prefix's user, or
        removes it (with any other of the same subject, such as one a killed run left behind);
        returns a problem text or None. Only one run may use a prefix at a time."""
        command = ["wine", self.trust_ca, "add" if trusted else "remove",
                   "Z:" + certificate.replace("/", "\\")]
        try:
            p = subprocess.run(command, env=dict(os.environ, **self.env()),
                               stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        except subprocess.TimeoutExpired:
            return "trust_ca.exe did not end"
        if p.returncode != 0:
            return "cannot %s the test CA in the wine prefix: %s" % (
                "trust" if trusted else "forget",
                p.stderr.decode("utf-8", "replace").strip() or "status %d" % p.returncode)
        return None

    def stop(self):
        if self.server is None:
            return
        env = dict(os.environ, **self.env())
        try:
            subprocess.run(["wineserver", "-k"], env=env, timeout=30, capture_output=True)
        except subprocess.TimeoutExpired:
            pass
        stop_process(self.server)
        self.server = None


WINE = Wine()


def run_stub_self_test():
    outcome = Outcome(os.path.relpath(STUB_SELF_TEST, ROOT))
    p = subprocess.run([sys.executable, STUB_SELF_TEST], capture_output=True, timeout=120)
    if p.returncode != 0:
        outcome.problems.append("failed")
        outcome.diffs.append(p.stderr.decode("utf-8", "replace"))
    return outcome


# ---------------------------------------------------------------------------------------------

BUILD_SETTINGS = (("name", "Name", "NAME"), ("version", "Version", "VERSION"),
                  ("git_commit", "GitCommit", "GIT_COMMIT"),
                  ("build_date", "BuildDate", "BUILD_DATE"))


def configured_settings(binary):
    """The build settings from the CMakeCache.txt of the build directory holding the program."""
    d = os.path.dirname(binary)
    while not os.path.exists(os.path.join(d, "CMakeCache.txt")):
        if os.path.dirname(d) == d:
            return {}
        d = os.path.dirname(d)
    settings = {}
    with open(os.path.join(d, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            m = re.match(r"([A-Za-z]+):[A-Z]+=(.*)$", line.rstrip("\n"))
            if m:
                settings[m.group(1)] = m.group(2)
    return settings


def build_info(args, binary):
    """The placeholders of the build information, or an error text."""
    cache = None
    values = {}
    for option, setting, placeholder in BUILD_SETTINGS:
        value = getattr(args, option)
        if value is None:
            cache = configured_settings(binary) if cache is None else cache
            value = cache.get(setting)
        if value is None:
            return None, "the build's %s is unknown: pass --%s" % (
                setting, option.replace("_", "-"))
        values[placeholder] = value
    values["NAME"] = values["NAME"] or os.path.basename(binary)
    return values, None


def main(argv):
    parser = argparse.ArgumentParser(description="end-to-end tests of orvex")
    parser.add_argument("--binary", required=True, help="path of the orvex program")
    parser.add_argument("-k", action="append", default=[],
                        help="run only cases whose path contains this text (repeatable)")
    parser.add_argument("--diff", action="store_true",
                        help="print unified diffs of stdout and stderr for failing cases")
    parser.add_argument("--cases", default=CASES_DIR, help="directory of case files")
    parser.add_argument("-j", type=int, default=2, help="cases run at once (default 2)")
    for option, setting, _ in BUILD_SETTINGS:
        parser.add_argument("--" + option.replace("_", "-"), dest=option,
                            help="the %s the program was configured with" % setting)
    parser.add_argument("--wine", action="store_true",
                        help="the program is a Windows one (orvex.exe): run it under wine")
    args = parser.parse_args(argv)
    binary = os.path.abspath(args.binary)
    info, problem = build_info(args, binary)
    if problem:
        print(problem)
        return 2
    if args.wine:
        problem = WINE.start(binary)
        if problem:
            print("e2e: %s" % problem)
            return 1
    show_diffs = args.diff or os.environ.get("ORVEX_E2E_DIFF") == "1"

    cases = sorted(os.path.join(d, f) for d, _, files in os.walk(args.cases)
                   for f in files if f.endswith(".case"))
    if args.k:
        cases = [c for c in cases if any(k in os.path.relpath(c, args.cases) for k in args.k)]
    jobs = [(run_case, (c, binary, args.cases, info)) for c in cases]
    if args.cases == CASES_DIR and os.path.exists(STUB_SELF_TEST) and (not args.k or any(k in "tools/stub/stub_test.py" for k in args.k)):
        jobs.append((run_stub_self_test, ()))
    if not jobs:
        print("no case found in %s%s" % (
            args.cases, " matching " + ", ".join(args.k) if args.k else ""))
        return 1

    # A run that is told to stop still forgets its CA (below) before it ends.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    forget_problem = None
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.j)) as pool:
            outcomes = list(pool.map(lambda job: job[0](*job[1]), jobs))
    finally:
        forget_problem = PKI.cleanup()
        WINE.stop()

    failed = [o for o in outcomes if not o.passed]
    skipped = [o for o in outcomes if o.passed and o.skipped is not None]
    for o in skipped:
        print("SKIP %s: %s" % (o.name, o.skipped))
    unlimited = [o for o in outcomes if o.unlimited is not None]
    if unlimited:
        # Not a failure, but the memory bound these cases check went unchecked.
        print("memory limit left out %s: %s" % (
            unlimited[0].unlimited, ", ".join(o.name for o in unlimited)))
    for o in failed:
        print("FAIL %s: %s" % (o.name, "; ".join(o.problems)))
        if show_diffs:
            for block in o.diffs:
                print(block)
    closing = "%d passed, %d failed" % (len(outcomes) - len(failed) - len(skipped), len(failed))
    if skipped:
        closing += ", %d skipped" % len(skipped)
    print(closing)
    if forget_problem:
        print("e2e: %s" % forget_problem)
        return 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
