#!/usr/bin/env python3
"""A local GCS resumable-upload stand-in for the upload tests.

  gcsfake.py PLAN_JSON     prints "PORT <n>" once listening on 127.0.0.1

POST /upload?X-Goog-Signature=... with "x-goog-resumable: start" opens a session (201 with
"Location"). PUT to the session with "Content-Range: bytes */N" asks for the persisted offset
(308 with "Range: bytes=0-K", 308 without "Range" when nothing is stored, 200 when complete);
"Content-Range: bytes A-B/N" stores a chunk (308 with "Range", 200 once all N bytes are in).
Chunks but the last must be multiples of 256 KiB, as the service requires. A PUT without
"Content-Range" and with "x-goog-resumable: start" stores its whole body in the session at once
(200). A request carrying one of the asset service's headers ("Auth-Token", "App-ID",
"X-Request-Id") is answered 400.

The plan: {"fail": {"<chunk PUT number>": [status, times]}, "no_range": times,
           "final_308": true, "stall": {"<chunk PUT number>": times}}
"no_range" answers that many chunk PUTs with 308 and no "Range", storing nothing;
"final_308" answers the last chunk with 308 whose "Range" covers every byte; a stalled chunk is
stored and then answered with nothing for a minute.
GET /__state gives the object (hex) and every "Content-Range" received, in order.
"""
import json
import re
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

QUANTUM = 262144


class State:
    def __init__(self, plan):
        self.plan = plan
        self.lock = threading.Lock()
        self.sessions = {}
        self.ranges = []
        self.chunk_puts = 0
        self.tries = {}
        self.stalls = {}
        self.no_range_left = plan.get("no_range", 0)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # The answer's headers and body go out in separate writes: without TCP_NODELAY the body
    # waits for the client's delayed ACK of the headers, some 40 ms on every request.
    disable_nagle_algorithm = True

    def log_message(self, *args):
        pass

    def body(self):
        n = int(self.headers.get("Content-Length") or 0)
        data = b""
        while len(data) < n:
            chunk = self.rfile.read(n - len(data))
            if not chunk:
                break
            data += chunk
        return data

    def answer(self, status, headers=None, data=b""):
        self.send_response(status)
        for k, v in (headers or {}).items():
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        state = self.server.state
        if self.path == "/__state":
            with state.lock:
                stored = state.sessions.get("/session/1", b"")
                doc = {"object": stored.hex(), "ranges": state.ranges}
            self.answer(200, {"Content-Type": "application/json"}, json.dumps(doc).encode())
            return
        self.answer(404)

    def service_headers(self):
        return any(self.headers.get(h) is not None for h in ("Auth-Token", "App-ID", "X-Request-Id"))

    def do_POST(self):
        state = self.server.state
        self.body()
        if self.service_headers():
            self.answer(400)
            return
        query = parse_qs(urlsplit(self.path).query)
        if self.headers.get("x-goog-resumable") != "start" or "X-Goog-Signature" not in query:
            self.answer(400)
            return
        with state.lock:
            name = "/session/%d" % (len(state.sessions) + 1)
            state.sessions[name] = b""
        port = self.server.server_address[1]
        self.answer(201, {"Location": "http://127.0.0.1:%d%s?upload_id=u%s" % (port, name, name[-1])})

    def do_PUT(self):
        state = self.server.state
        path = urlsplit(self.path).path
        data = self.body()
        content_range = self.headers.get("Content-Range", "")
        if self.service_headers():
            self.answer(400)
            return
        with state.lock:
            state.ranges.append(content_range)
            if path not in state.sessions:
                self.answer(404)
                return
            stored = state.sessions[path]
            if not content_range and self.headers.get("x-goog-resumable") == "start":
                state.sessions[path] = data
                self.answer(200)
                return
        query = re.fullmatch(r"bytes \*/(\d+)", content_range)
        if query:
            total = int(query.group(1))
            if len(stored) == total:
                self.answer(200)
            elif stored:
                self.answer(308, {"Range": "bytes=0-%d" % (len(stored) - 1)})
            else:
                self.answer(308)
            return
        chunk = re.fullmatch(r"bytes (\d+)-(\d+)/(\d+)", content_range)
        if not chunk or int(chunk.group(2)) - int(chunk.group(1)) + 1 != len(data):
            self.answer(400)
            return
        first, last, total = (int(g) for g in chunk.groups())
        with state.lock:
            state.chunk_puts += 1
            number = state.chunk_puts
            fail = state.plan.get("fail", {}).get(str(number))
            if fail and state.tries.get(number, 0) < fail[1]:
                state.tries[number] = state.tries.get(number, 0) + 1
                state.chunk_puts -= 1  # the same chunk comes again
                self.answer(fail[0])
                return
            stalled = state.stalls.get(number, 0) < state.plan.get("stall", {}).get(str(number), 0)
            if stalled:
                state.stalls[number] = state.stalls.get(number, 0) + 1
                state.chunk_puts -= 1
            elif state.no_range_left > 0:
                state.no_range_left -= 1
                self.answer(308)
                return
            if first > len(stored) or (last + 1 < total and (last + 1) % QUANTUM):
                self.answer(400)
                return
            stored = stored[:first] + data
            state.sessions[path] = stored
        if stalled:
            time.sleep(60)
            return
        if len(stored) == total:
            if state.plan.get("final_308"):
                self.answer(308, {"Range": "bytes=0-%d" % (total - 1)})
            else:
                self.answer(200)
        else:
            self.answer(308, {"Range": "bytes=0-%d" % (len(stored) - 1)})


def main(argv):
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.state = State(json.loads(argv[1]) if len(argv) > 1 else {})
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main(sys.argv)
