#!/usr/bin/env python3
"""Checks of the local stub service, run by the end-to-end harness (or directly)."""

import gzip
import http.client
import json
import os
import subprocess
import sys
import tempfile
import unittest
import zlib

STUB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stub.py")

ROUTES = {"routes": [
    {"method": "GET", "path": "/api/once", "json": {"n": 1}, "times": 1},
    {"path": "/api/once", "body": "later"},
    {"path_prefix": "/api/pre", "status": 503, "reason": "Busy", "body": "down",
     "headers": [["Set-Cookie", "a=1"], ["Set-Cookie", "b=2"]]},
    {"path": "/api/gz", "json": [1, 2], "encoding": "gzip"},
    {"path": "/api/df", "body": "deflated", "encoding": "deflate"},
    {"path": "/api/short", "body": "x" * 200, "encoding": "gzip", "truncate_compressed": True},
    {"path": "/api/b64", "body_b64": "/w==", "headers": [["Content-Type", "application/json"]]},
    {"path": "/api/go", "redirect": "http://elsewhere/x"},
    {"path": "/api/cut", "body": "0123456789", "cut_after": 4},
    {"path": "/api/close", "close": True},
    {"path": "/api/cookie", "require_cookie": "s=1", "body": "ok"},
    {"path": "/api/bomb", "gzip_of_zeros": 3000000},
    {"path": "/api/endless", "endless": True},
]}


class StubTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        routes = os.path.join(cls.dir.name, "routes.json")
        cls.record = os.path.join(cls.dir.name, "requests.jsonl")
        with open(routes, "w") as f:
            json.dump(ROUTES, f)
        cls.proc = subprocess.Popen([sys.executable, STUB, "serve", "--routes", routes,
                                     "--record", cls.record], stdout=subprocess.PIPE)
        line = cls.proc.stdout.readline().decode()
        assert line.startswith("READY http://127.0.0.1:"), line
        cls.port = int(line.strip().rsplit(":", 1)[1])

    @classmethod
    def tearDownClass(cls):
        cls.proc.terminate()
        cls.proc.wait()
        cls.proc.stdout.close()
        cls.dir.cleanup()

    def conn(self):
        return http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)

    def get(self, path, headers=None, method="GET", body=None):
        c = self.conn()
        c.request(method, path, body=body, headers=headers or {})
        r = c.getresponse()
        data = r.read()
        c.close()
        return r, data

    def test_answers(self):
        cases = [
            # path, status, body, header checks
            ("/api/pre/x?q=1", 503, b"down", {"Set-Cookie": "a=1, b=2"}),
            ("/api/gz", 200, gzip.compress(b"[1,2]"), {"Content-Encoding": "gzip",
                                                       "Content-Type": "application/json"}),
            ("/api/b64", 200, b"\xff", {"Content-Type": "application/json"}),
            ("/api/go", 302, b"", {"Location": "http://elsewhere/x"}),
            ("/api/cookie", 400, b"missing cookie", {}),
            ("/api/nothing", 404, b"no route for GET /api/nothing", {}),
        ]
        for path, status, body, headers in cases:
            with self.subTest(path=path):
                r, data = self.get(path)
                self.assertEqual(r.status, status)
                if path == "/api/gz":
                    self.assertEqual(gzip.decompress(data), b"[1,2]")
                else:
                    self.assertEqual(data, body)
                for name, value in headers.items():
                    self.assertEqual(", ".join(r.headers.get_all(name) or []), value)
        r, _ = self.get("/api/pre")
        self.assertEqual(r.reason, "Busy")
        r, data = self.get("/api/cookie", {"Cookie": "t=2; s=1"})
        self.assertEqual((r.status, data), (200, b"ok"))
        r, data = self.get("/api/df")
        self.assertEqual(zlib.decompress(data), b"deflated")
        r, data = self.get("/api/short")
        with self.assertRaises((EOFError, zlib.error, OSError)):
            gzip.decompress(data)

    def test_times_and_keep_alive_and_record(self):
        c = self.conn()
        c.request("GET", "/api/once")
        first = c.getresponse().read()
        c.request("POST", "/api/once", body="payload")
        second = c.getresponse().read()
        c.close()
        self.assertEqual((first, second), (b'{"n":1}', b"later"))
        with open(self.record) as f:
            entries = [json.loads(line) for line in f]
        mine = [e for e in entries if e["target"] == "/api/once"]
        self.assertEqual([e["method"] for e in mine], ["GET", "POST"])
        self.assertEqual(mine[0]["connection"], mine[1]["connection"])
        self.assertEqual(mine[1]["body"], "payload")
        self.assertIn(["Content-Length", "7"], mine[1]["headers"])

    def test_broken_connections(self):
        c = self.conn()
        c.request("GET", "/api/cut")
        r = c.getresponse()
        with self.assertRaises(http.client.IncompleteRead):
            r.read()
        c.close()
        c = self.conn()
        c.request("GET", "/api/close")
        with self.assertRaises((http.client.RemoteDisconnected, ConnectionError)):
            c.getresponse()
        c.close()


    def test_generated_bodies(self):
        r, data = self.get("/api/bomb")
        self.assertEqual(r.getheader("Content-Encoding"), "gzip")
        self.assertLess(len(data), 100000)
        self.assertEqual(gzip.decompress(data), b"0" * 3000000)
        c = self.conn()
        c.request("GET", "/api/endless")
        r = c.getresponse()
        self.assertEqual(r.getheader("Transfer-Encoding"), "chunked")
        self.assertEqual(r.read(5 << 20), b"0" * (5 << 20))  # and more to come
        c.close()


class DemoTest(unittest.TestCase):
    def test_demo_endpoints(self):
        proc = subprocess.Popen([sys.executable, STUB, "demo"], stdout=subprocess.PIPE)
        try:
            port = int(proc.stdout.readline().decode().strip().rsplit(":", 1)[1])
            cases = [
                ("GET", "/api/package/GO/github.com/google/uuid", None, 200),
                ("GET", "/api/foci/present/go/github.com/google/uuid", None, 200),
                ("POST", "/api/foci/present", '{"requests":{"packageName":"requests",'
                                               '"packageSystem":"pypi"}}', 200),
                ("GET", "/api/repository/52589524/ossf_scorecards", None, 200),
                ("GET", "/api/repository/52589524/releases", None, 200),
                ("GET", "/api/repository/52589524/tags", None, 200),
                ("GET", "/api/repository/52589524/users", None, 200),
                ("GET", "/api/repository/52589524/commit_count?limit=1", None, 200),
                ("GET", "/api/user/id/583231", None, 200),
                ("GET", "/api/user/search?query=someone%40example.com", None, 200),
                ("GET", "/api/package/GO/github.com/nobody/nothing", None, 404),
                ("GET", "/api/repository/1/tags", None, 404),
                ("GET", "/api/user/id/1", None, 404),
            ]
            for method, path, body, status in cases:
                with self.subTest(path=path):
                    c = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
                    c.request(method, path, body=body)
                    r = c.getresponse()
                    data = r.read()
                    c.close()
                    self.assertEqual(r.status, status)
                    if status == 200:
                        self.assertIn("application/json", r.headers["Content-Type"])
                        self.assertTrue(json.loads(data))
            history = None
            c = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
            c.request("GET", "/api/package/NPM/left-pad")
            answer = json.loads(c.getresponse().read())
            c.close()
            history = answer["RepositoryHistory"][0]
            self.assertEqual(len(history), 23)
            self.assertEqual(len(answer["GeocodedLocation"][0]), 9)
        finally:
            proc.terminate()
            proc.wait()
            proc.stdout.close()


if __name__ == "__main__":
    unittest.main()
