#!/usr/bin/env python3
"""A local B2 native-API stand-in for the upload tests.

  b2fake.py PLAN_JSON     prints "PORT <n>" once listening on 127.0.0.1

POST /b2_upload_file stores one file; POST /b2_upload_part?fileId=F stores one part of a large
file; both check the "Authorization" token and that "X-Bz-Content-Sha1" is the SHA-1 of the
body. POST /b2_finish_large_file (JSON fileId, partSha1Array) joins the parts when the list
matches what was stored. The token is "good-token".

The plan: {"single_fail": [status, times], "part_fail": {"<part>": [status, times]},
           "part_stall": {"<part>": times}, "part_delay": seconds}
A stalled part is stored and then answered with nothing for a minute.
GET /__state gives the stored files (hex) by their decoded names, and the request counts.
"""
import hashlib
import json
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, unquote, urlsplit

TOKEN = "good-token"


class State:
    def __init__(self, plan):
        self.plan = plan
        self.lock = threading.Lock()
        self.files = {}
        self.parts = {}
        self.counts = {"single": 0, "part": 0}
        self.part_tries = {}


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

    def answer(self, status, doc=None):
        data = json.dumps(doc or {}).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        state = self.server.state
        with state.lock:
            doc = {"files": {k: v.hex() for k, v in state.files.items()}, "counts": state.counts}
        self.answer(200, doc)

    def do_POST(self):
        state = self.server.state
        parts = urlsplit(self.path)
        data = self.body()
        if parts.path == "/b2_finish_large_file":
            request = json.loads(data)
            with state.lock:
                stored = state.parts.get(request["fileId"], {})
                numbers = sorted(stored)
                if [stored[n][0] for n in numbers] != request["partSha1Array"] or numbers != list(
                        range(1, len(numbers) + 1)):
                    self.answer(400, {"code": "bad_request"})
                    return
                state.files[request["fileName"]] = b"".join(stored[n][1] for n in numbers)
            self.answer(200)
            return
        if self.headers.get("Authorization") != TOKEN:
            self.answer(401, {"code": "bad_auth_token"})
            return
        if hashlib.sha1(data).hexdigest() != self.headers.get("X-Bz-Content-Sha1"):
            self.answer(400, {"code": "bad_request", "message": "sha1 did not match"})
            return
        if parts.path == "/b2_upload_file":
            with state.lock:
                state.counts["single"] += 1
                fail = state.plan.get("single_fail")
                if fail and state.counts["single"] <= fail[1]:
                    self.answer(fail[0], {"code": "service_unavailable"})
                    return
                state.files[unquote(self.headers.get("X-Bz-File-Name"))] = data
            self.answer(200)
            return
        if parts.path == "/b2_upload_part":
            file_id = parse_qs(parts.query)["fileId"][0]
            number = int(self.headers.get("X-Bz-Part-Number"))
            time.sleep(state.plan.get("part_delay", 0))
            with state.lock:
                state.counts["part"] += 1
                tries = state.part_tries.get(number, 0)
                state.part_tries[number] = tries + 1
                fail = state.plan.get("part_fail", {}).get(str(number))
                if fail and tries < fail[1]:
                    self.answer(fail[0])
                    return
                stall = tries < state.plan.get("part_stall", {}).get(str(number), 0)
                state.parts.setdefault(file_id, {})[number] = (hashlib.sha1(data).hexdigest(), data)
            if stall:
                time.sleep(60)
                return
            self.answer(200)
            return
        self.answer(404)


def main(argv):
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.state = State(json.loads(argv[1]) if len(argv) > 1 else {})
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main(sys.argv)
