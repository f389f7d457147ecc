"""Loopback HTTP server for the tests (HttpTestServer.h).

Usage: httpserver.py RULES REQUESTLOG
Prints "PORT <n>\n" in one write once it listens on 127.0.0.1.

RULES is a JSON file, read anew for every request, mapping a request target to its answer:
  {"/path?query": {...}, "/path": {...}, "*": {...}}
The full target is tried first, then the path without its query, then "*". An answer is
  {"status": 200, "body": "<base64>", "delay_ms": 0, "hang": false}
"hang" accepts the request and never answers (a dead server behind an open port). Without
a matching rule the answer is "OK!".

Every request is appended to REQUESTLOG as one JSON line before it is answered:
  {"method": "GET", "target": "/a?b=1", "headers": [["User-Agent", "..."], ...], "body": "<base64>"}
"""
import base64
import json
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

rules_path, log_path = sys.argv[1], sys.argv[2]
log_lock = threading.Lock()
stopping = threading.Event()


def rule_for(target):
    try:
        with open(rules_path, "rb") as f:
            rules = json.load(f)
    except (OSError, ValueError):
        rules = {}
    path = target.split("?", 1)[0]
    for key in (target, path, "*"):
        if key in rules:
            return rules[key]
    return {}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        entry = {
            "method": self.command,
            "target": self.path,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body": base64.b64encode(body).decode("ascii"),
        }
        line = (json.dumps(entry) + "\n").encode("ascii")
        with log_lock:
            with open(log_path, "ab") as log:
                log.write(line)
        rule = rule_for(self.path)
        if rule.get("hang"):
            stopping.wait()
            return
        if rule.get("delay_ms"):
            time.sleep(rule["delay_ms"] / 1000.0)
        payload = base64.b64decode(rule["body"]) if "body" in rule else b"OK!"
        self.send_response(rule.get("status", 200))
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(payload)

    do_GET = answer
    do_POST = answer
    do_HEAD = answer

    def log_message(self, *args):
        pass


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # a client that gave up is no error of the server


server = Server(("127.0.0.1", 0), Handler)
sys.stdout.buffer.write(b"PORT %d\n" % server.server_address[1])
sys.stdout.buffer.flush()
try:
    server.serve_forever(poll_interval=0.1)
finally:
    stopping.set()
