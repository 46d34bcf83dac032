#!/usr/bin/env python3
"""A tiny forward proxy for tests, on loopback.

    python3 tools/stub/proxy.py [--host 127.0.0.1] [--port 0] [--map NAME=HOST:PORT ...]
                                [--record REQUESTS.jsonl] [--auth USER:PASSWORD]

Prints "READY http://HOST:PORT" once listening. Forwards absolute-form requests
("GET http://name/path HTTP/1.1") and tunnels CONNECT requests. A host named by --map is
reached at the mapped address instead (so tests can use names that resolve nowhere else).
Each request it receives is recorded as one JSON line: {"method", "target", "host", "headers":
[[name, value], ...]} (for a tunnel, the headers of the CONNECT request). With --auth, a request
without those credentials (Basic, in Proxy-Authorization) is answered 407 and goes no further.
"""
import argparse
import base64
import http.client
import json
import select
import signal
import socket
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

HOP_BY_HOP = {"connection", "proxy-connection", "keep-alive", "transfer-encoding", "te",
              "trailer", "upgrade", "proxy-authorization", "proxy-authenticate"}


class Proxy(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True

    def log_message(self, format, *args):  # noqa: A002 - quiet
        pass

    def _target(self, host, port):
        mapped = self.server.mapping.get(host.lower())
        return mapped if mapped else (host, port)

    def _record(self, host):
        self.server.record({"method": self.command, "target": self.path, "host": host,
                            "headers": [[k, v] for k, v in self.headers.items()]})

    def _refused(self):
        """Answers 407 unless the request carries the credentials asked for."""
        want = self.server.auth
        if want is None:
            return False
        given = self.headers.get("Proxy-Authorization", "")
        if given == "Basic " + base64.b64encode(want.encode("utf-8")).decode("ascii"):
            return False
        body = b"proxy authentication required"
        self.send_response(407, "Proxy Authentication Required")
        self.send_header("Proxy-Authenticate", 'Basic realm="test"')
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        return True

    def do_CONNECT(self):
        host, _, port = self.path.rpartition(":")
        self._record(host)
        if self._refused():
            return
        try:
            upstream = socket.create_connection(self._target(host, int(port)), timeout=10)
        except OSError as e:
            self.send_error(502, str(e))
            return
        self.send_response(200, "Connection established")
        self.end_headers()
        sockets = [self.connection, upstream]
        while True:
            readable, _, _ = select.select(sockets, [], [], 30)
            if not readable:
                break
            for s in readable:
                data = s.recv(65536)
                if not data:
                    upstream.close()
                    return
                (upstream if s is self.connection else self.connection).sendall(data)

    def _forward(self):
        parts = urlsplit(self.path)
        host = parts.hostname or ""
        self._record(host)
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else None
        if self._refused():
            return
        address = self._target(host, parts.port or 80)
        conn = http.client.HTTPConnection(address[0], address[1], timeout=30)
        path = parts.path or "/"
        if parts.query:
            path += "?" + parts.query
        headers = {k: v for k, v in self.headers.items() if k.lower() not in HOP_BY_HOP}
        try:
            conn.request(self.command, path, body=body, headers=headers)
            answer = conn.getresponse()
            data = answer.read()
        except (OSError, http.client.HTTPException) as e:
            self.send_error(502, str(e))
            return
        self.send_response(answer.status, answer.reason)
        for k, v in answer.getheaders():
            if k.lower() not in HOP_BY_HOP and k.lower() != "content-length":
                self.send_header(k, v)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
        conn.close()

    do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = do_PATCH = _forward


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, address, mapping, record_path, auth=None):
        super().__init__(address, Proxy)
        self.mapping = mapping
        self.auth = auth
        self.lock = threading.Lock()
        self.record_file = open(record_path, "a", encoding="utf-8") if record_path else None

    def record(self, entry):
        if self.record_file:
            with self.lock:
                self.record_file.write(json.dumps(entry) + "\n")
                self.record_file.flush()


def main(argv):
    p = argparse.ArgumentParser()
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--map", action="append", default=[])
    p.add_argument("--record")
    p.add_argument("--auth")
    args = p.parse_args(argv)
    mapping = {}
    for m in args.map:
        name, _, address = m.partition("=")
        h, _, port = address.rpartition(":")
        mapping[name.lower()] = (h, int(port))
    server = Server((args.host, args.port), mapping, args.record, args.auth)

    def stop(signum, frame):
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    host, port = server.server_address[:2]
    print(f"READY http://{host}:{port}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main(sys.argv[1:])
