#!/usr/bin/env python3
"""A small Azure block-blob stand-in that injects faults, for the upload tests.

  azurefake.py PLAN_JSON     prints "PORT <n>" once listening on 127.0.0.1

PUT <blob>?<sas>&comp=block&blockid=ID stores a block (201); PUT <blob>?<sas>&comp=blocklist
commits the listed blocks in the listed order (201). Every request must carry "x-ms-version"
2023-11-03 and a SAS signature ("sig").

The plan: {"fail": {"<block index>": [status, times]}}
GET /__state gives the committed blobs (hex), their block lists and the order blocks came in.
"""
import base64
import json
import sys
import threading
import xml.etree.ElementTree as ET
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit


class State:
    def __init__(self, plan):
        self.plan = plan
        self.lock = threading.Lock()
        self.blocks = {}
        self.blobs = {}
        self.lists = {}
        self.tries = {}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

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

    def answer(self, status, data=b""):
        self.send_response(status)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        state = self.server.state
        with state.lock:
            doc = {"blobs": {k: v.hex() for k, v in state.blobs.items()}, "lists": state.lists}
        data = json.dumps(doc).encode()
        self.answer(200, data)

    def do_PUT(self):
        state = self.server.state
        parts = urlsplit(self.path)
        query = parse_qs(parts.query)
        data = self.body()
        if self.headers.get("x-ms-version") != "2023-11-03" or "sig" not in query:
            self.answer(403, b"<Error><Message>AuthenticationFailed</Message></Error>")
            return
        comp = query.get("comp", [""])[0]
        if comp == "block":
            block_id = query["blockid"][0]
            index = int(base64.b64decode(block_id))
            with state.lock:
                tries = state.tries.get(index, 0)
                state.tries[index] = tries + 1
                fail = state.plan.get("fail", {}).get(str(index))
                if fail and tries < fail[1]:
                    self.answer(fail[0])
                    return
                state.blocks[(parts.path, block_id)] = data
            self.answer(201)
            return
        if comp == "blocklist":
            ids = [e.text for e in ET.fromstring(data).findall("Latest")]
            with state.lock:
                missing = [i for i in ids if (parts.path, i) not in state.blocks]
                if missing:
                    self.answer(400, b"<Error><Message>InvalidBlockList\nmore</Message></Error>")
                    return
                state.blobs[parts.path] = b"".join(state.blocks[(parts.path, i)] for i in ids)
                state.lists[parts.path] = ids
            self.answer(201)
            return
        self.answer(400)


def main(argv):
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.state = State(json.loads(argv[1]) if len(argv) > 1 else {})
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main(sys.argv)
