#!/usr/bin/env python3
"""A local stand-in for the Orvex service, for tests and manual experiments.

Python 3 standard library only.

  stub.py serve --routes ROUTES.json [--host 127.0.0.1] [--port 0] [--record REQUESTS.jsonl]
  stub.py demo [--host 127.0.0.1] [--port 0] [--record REQUESTS.jsonl]

Both print exactly one line "READY http://HOST:PORT" on standard output once listening, then
serve HTTP/1.1 with keep-alive until SIGTERM or SIGINT.

ROUTES.json is {"routes": [ROUTE, ...]}. The first route that matches a request answers it; a
route with "times": N answers at most N requests, after which later matching routes are used.
ROUTE fields:
  "method"        request method to match (any when absent)
  "path"          request target (path and query) matched exactly, or
  "path_prefix"   a prefix of the request target
  "status"        default 200 (302 with "redirect"); "reason" overrides the status text
  "headers"       list of [name, value] pairs, sent in order, repeats allowed
  "body"          text; "json": any JSON value, sent compact, Content-Type application/json
                  unless "headers" name one; "body_b64": raw bytes in base64.
                  "body" and "body_b64" get no Content-Type unless "headers" give one.
  "encoding"      "gzip" | "deflate" (zlib stream) | "br" (body sent as is, header only);
                  "truncate_compressed": true cuts the compressed stream short
  "redirect"      URL for the Location header
  "delay_ms"      wait before answering
  "cut_after"     announce the full Content-Length, send only N body bytes, close the connection
  "close"         close the connection without any answer
  "require_cookie" "name=value": answer 400 "missing cookie" unless the Cookie header has it
  "gzip_of_zeros" N: the body is gzip that inflates to N "0" bytes (a compression bomb: about
                  1 MB for 1 GiB); Content-Encoding gzip
  "endless"       true: a chunked body of "0" bytes that never ends; the stub writes until the
                  client goes away
  "gzip_of"       pieces as for "raw": the body is gzip of those bytes, a piece [text, N] made of
                  members of about 1 MiB each, the same few bytes repeated (a compression bomb of
                  any text); Content-Encoding gzip
  "gzip_level"    with "gzip_of": the compression level, 9 by default; 0 stores the bytes as
                  they are, so the compressed body is as large as its text
  "raw"           a broken answer: these bytes instead of an HTTP answer, then the connection
                  closes; a list of pieces, each a text or [text, N] for the text N times
                  (texts as UTF-8; "\r\n" escapes for line ends; "\udc80" to "\udcff" stand
                  for the single bytes 0x80 to 0xff, which are not UTF-8)
  "rows_of_own_names" N: the body is a JSON list of N objects, each with one member of a name
                  no other has ([{"n1":1},{"n2":2},...]), Content-Type application/json
  "new_cookies"   N: the answer sets N cookies, each of a name no earlier answer set
                  ("c1=v", "c2=v", ...), with Path=/
Unmatched requests get 404 with the body "no route for METHOD TARGET".

REQUESTS.jsonl gets one JSON object per request as it arrives: {"method", "target", "headers":
[[name, value], ...] in received order, "body", "connection": the TCP connection's number,
counting from 1}.

The demo mode answers every endpoint of the service under the prefix "/api" with sample data
from demo_data.json beside this file (run it and point ORVEX_URL at http://HOST:PORT/api).
"""

import argparse
import base64
import gzip
import http.server
import json
import os
import signal
import socket
import socketserver
import sys
import threading
import time
import urllib.parse
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


class Answer:
    """What to send for one request."""

    def __init__(self, status=200, reason=None, headers=None, body=b"", close=False,
                 cut_after=None, delay_ms=0, endless=False, raw=None):
        self.status = status
        self.reason = reason
        self.headers = list(headers or [])
        self.body = body
        self.close = close
        self.cut_after = cut_after
        self.delay_ms = delay_ms
        self.endless = endless
        self.raw = raw


def text_answer(status, text):
    return Answer(status, headers=[["Content-Type", "text/plain; charset=utf-8"]],
                  body=text.encode("utf-8"))


def json_answer(value, status=200):
    return Answer(status, headers=[["Content-Type", "application/json"]],
                  body=compact_json(value))


def compact_json(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False).encode("utf-8")


def has_header(headers, name):
    return any(h[0].lower() == name.lower() for h in headers)


def compress(body, encoding, truncate):
    if encoding == "gzip":
        c = zlib.compressobj(wbits=31)
        data = c.compress(body) + c.flush()
    elif encoding == "deflate":
        data = zlib.compress(body)
    else:  # "br" and anything else: the header only
        data = body
    if truncate:
        # Keep the header and part of the stream; leave out the end (and the gzip trailer).
        data = data[: max(1, len(data) // 2)]
    return data


ZEROS_CHUNK = b"0" * (1 << 20)
_gzip_of_zeros = {}
_gzip_of_zeros_lock = threading.Lock()


def gzip_of_zeros(size):
    """A gzip body of `size` "0" bytes: one member per MiB (members may follow one another),
    each the same few bytes, so a bomb of any size is made at once."""
    with _gzip_of_zeros_lock:
        if size not in _gzip_of_zeros:
            whole, rest = divmod(size, len(ZEROS_CHUNK))
            member = gzip.compress(ZEROS_CHUNK, 9, mtime=0)
            tail = gzip.compress(ZEROS_CHUNK[:rest], 9, mtime=0) if rest else b""
            _gzip_of_zeros[size] = member * whole + tail
        return _gzip_of_zeros[size]


def piece_bytes(text):
    r"""A piece's text as UTF-8, where a lone "\udc80" to "\udcff" is the byte 0x80 to 0xff."""
    return text.encode("utf-8", "surrogateescape")


def raw_bytes(pieces):
    out = []
    for piece in pieces:
        if isinstance(piece, list):
            out.append(piece_bytes(piece[0]) * int(piece[1]))
        else:
            out.append(piece_bytes(piece))
    return b"".join(out)


_gzip_of_pieces = {}


def gzip_of_pieces(pieces, level=9):
    """gzip of the bytes of "raw"-style pieces, one member per piece (a repeated piece as many
    members of about 1 MiB, each made once)."""
    key = json.dumps([pieces, level])
    with _gzip_of_zeros_lock:
        if key not in _gzip_of_pieces:
            out = []
            for piece in pieces:
                if not isinstance(piece, list):
                    out.append(gzip.compress(piece_bytes(piece), level, mtime=0))
                    continue
                unit, count = piece_bytes(piece[0]), int(piece[1])
                per_member = max(1, len(ZEROS_CHUNK) // max(1, len(unit)))
                whole, rest = divmod(count, per_member)
                if whole:
                    out.append(gzip.compress(unit * per_member, level, mtime=0) * whole)
                if rest:
                    out.append(gzip.compress(unit * rest, level, mtime=0))
            _gzip_of_pieces[key] = b"".join(out)
        return _gzip_of_pieces[key]


def cookie_present(cookie_header, wanted):
    for part in (cookie_header or "").split(";"):
        if part.strip() == wanted:
            return True
    return False


class RouteTable:
    """Answers requests from the routes of a ROUTES.json file."""

    def __init__(self, routes):
        self.routes = routes
        self.used = [0] * len(routes)
        self.cookies_set = 0
        self.lock = threading.Lock()

    def _matches(self, route, method, target):
        if "method" in route and route["method"] != method:
            return False
        if "path" in route:
            return route["path"] == target
        if "path_prefix" in route:
            return target.startswith(route["path_prefix"])
        return True

    def answer(self, method, target, headers, body):
        with self.lock:
            chosen = None
            for i, route in enumerate(self.routes):
                if not self._matches(route, method, target):
                    continue
                times = route.get("times")
                if times is not None and self.used[i] >= times:
                    continue
                self.used[i] += 1
                chosen = route
                break
        if chosen is None:
            return text_answer(404, "no route for %s %s" % (method, target))
        return self._build(chosen, headers)

    def _build(self, route, request_headers):
        if route.get("close"):
            return Answer(close=True, delay_ms=route.get("delay_ms", 0))
        wanted = route.get("require_cookie")
        if wanted is not None:
            cookies = "; ".join(v for k, v in request_headers if k.lower() == "cookie")
            if not cookie_present(cookies, wanted):
                return text_answer(400, "missing cookie")
        if "raw" in route:
            return Answer(raw=raw_bytes(route["raw"]), delay_ms=route.get("delay_ms", 0))
        headers = [list(h) for h in route.get("headers", [])]
        new_cookies = int(route.get("new_cookies", 0))
        if new_cookies:
            with self.lock:
                first = self.cookies_set + 1
                self.cookies_set += new_cookies
            headers += [["Set-Cookie", "c%d=v; Path=/" % n]
                        for n in range(first, first + new_cookies)]
        if route.get("endless"):
            return Answer(route.get("status", 200), route.get("reason"), headers, endless=True,
                          delay_ms=route.get("delay_ms", 0))
        if "gzip_of" in route:
            headers.append(["Content-Encoding", "gzip"])
            return Answer(route.get("status", 200), route.get("reason"), headers,
                          gzip_of_pieces(route["gzip_of"], int(route.get("gzip_level", 9))),
                          delay_ms=route.get("delay_ms", 0))
        if "gzip_of_zeros" in route:
            headers.append(["Content-Encoding", "gzip"])
            return Answer(route.get("status", 200), route.get("reason"), headers,
                          gzip_of_zeros(int(route["gzip_of_zeros"])),
                          delay_ms=route.get("delay_ms", 0))
        if "rows_of_own_names" in route:
            count = int(route["rows_of_own_names"])
            route = dict(route, json=[{"n%d" % i: i} for i in range(1, count + 1)])
        if "json" in route:
            body = compact_json(route["json"])
            if not has_header(headers, "Content-Type"):
                headers.insert(0, ["Content-Type", "application/json"])
        elif "body_b64" in route:
            body = base64.b64decode(route["body_b64"])
        else:
            body = route.get("body", "").encode("utf-8")
        status = route.get("status", 200)
        if "redirect" in route:
            status = route.get("status", 302)
            headers.append(["Location", route["redirect"]])
        encoding = route.get("encoding")
        if encoding:
            body = compress(body, encoding, route.get("truncate_compressed", False))
            headers.append(["Content-Encoding", encoding])
        return Answer(status, route.get("reason"), headers, body,
                      cut_after=route.get("cut_after"), delay_ms=route.get("delay_ms", 0))


class DemoAdapter:
    """Turns the demo's (status, JSON value or text) answers into HTTP answers."""

    def __init__(self, demo):
        self.demo = demo

    def answer(self, method, target, headers, body):
        status, value = self.demo.lookup(method, target, body)
        if isinstance(value, str) and status >= 400:
            return text_answer(status, value)
        return json_answer(value, status)


class Recorder:
    """Appends one JSON line per request to a file, flushed at once."""

    def __init__(self, path):
        self.file = open(path, "a", encoding="utf-8") if path else None
        self.lock = threading.Lock()

    def record(self, entry):
        if self.file is None:
            return
        with self.lock:
            self.file.write(json.dumps(entry, ensure_ascii=False) + "\n")
            self.file.flush()


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, responder, recorder):
        self.responder = responder
        self.recorder = recorder
        self.connections = 0
        self.connections_lock = threading.Lock()
        super().__init__(address, Handler)

    def next_connection(self):
        with self.connections_lock:
            self.connections += 1
            return self.connections


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body go out in separate writes; without this the body waits for the
    # client's delayed acknowledgement (about 40 ms per answer on a kept-alive connection).
    disable_nagle_algorithm = True
    server_version = "orvex-stub/1"

    def setup(self):
        super().setup()
        self.connection_id = self.server.next_connection()

    def log_message(self, format, *args):  # noqa: A002 - quiet
        pass

    def _read_body(self):
        if "chunked" in (self.headers.get("Transfer-Encoding") or "").lower():
            data = b""
            while True:
                line = self.rfile.readline()
                size = int(line.split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                        pass
                    return data
                data += self.rfile.read(size)
                self.rfile.readline()
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def _handle(self):
        body = self._read_body()
        headers = [[k, v] for k, v in self.headers.items()]
        self.server.recorder.record({
            "method": self.command,
            "target": self.path,
            "headers": headers,
            "body": body.decode("utf-8", errors="replace"),
            "connection": self.connection_id,
        })
        answer = self.server.responder.answer(self.command, self.path, headers, body)
        if answer.delay_ms:
            time.sleep(answer.delay_ms / 1000.0)
        if answer.raw is not None:
            try:
                self.wfile.write(answer.raw)
            except OSError:
                pass
            self.close_connection = True
            self._shutdown_socket()
            return
        if answer.close:
            self.close_connection = True
            self._shutdown_socket()
            return
        self.send_response(answer.status, answer.reason)
        for name, value in answer.headers:
            self.send_header(name, value)
        no_body = self.command == "HEAD" or answer.status in (204, 304) or answer.status < 200
        if answer.endless and not no_body:
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            chunk = b"%x\r\n" % len(ZEROS_CHUNK) + ZEROS_CHUNK + b"\r\n"
            try:
                while True:
                    self.wfile.write(chunk)
            except OSError:
                pass
            self.close_connection = True
            return
        if not no_body and not has_header(answer.headers, "Content-Length"):
            self.send_header("Content-Length", str(len(answer.body)))
        self.end_headers()
        if no_body:
            return
        if answer.cut_after is not None:
            self.wfile.write(answer.body[: answer.cut_after])
            self.wfile.flush()
            self.close_connection = True
            self._shutdown_socket()
            return
        self.wfile.write(answer.body)

    def _shutdown_socket(self):
        try:
            self.wfile.flush()
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = do_HEAD = do_OPTIONS = _handle


def run(responder, host, port, record):
    server = Server((host, port), responder, Recorder(record))

    def stop(signum, frame):
        raise SystemExit(0)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    bound_host, bound_port = server.server_address[:2]
    sys.stdout.write("READY http://%s:%d\n" % (bound_host, bound_port))
    sys.stdout.flush()
    try:
        server.serve_forever(poll_interval=0.1)
    except SystemExit:
        pass
    finally:
        server.server_close()


def main(argv):
    parser = argparse.ArgumentParser(description="local stand-in for the Orvex service")
    sub = parser.add_subparsers(dest="mode", required=True)
    serve = sub.add_parser("serve", help="answer from a routes file")
    serve.add_argument("--routes", required=True)
    demo = sub.add_parser("demo", help="answer every endpoint with sample data under /api")
    for p in (serve, demo):
        p.add_argument("--host", default="127.0.0.1")
        p.add_argument("--port", type=int, default=0)
        p.add_argument("--record")
    args = parser.parse_args(argv)
    if args.mode == "serve":
        with open(args.routes, encoding="utf-8") as f:
            responder = RouteTable(json.load(f).get("routes", []))
    else:
        sys.path.insert(0, HERE)
        import demo as demo_module  # noqa: E402 - the demo lives beside this file

        responder = DemoAdapter(demo_module.Demo(os.path.join(HERE, "demo_data.json")))
    run(responder, args.host, args.port, args.record)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
