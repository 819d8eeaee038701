#!/usr/bin/env python3
"""A small Azure block-blob stand-in that injects faults, for the upload tests.

  azurefake.py PLAN_JSON     prints "PORT <n>" once listening on 127.0.0.1

PUT <blob>?<sas>&comp=block&blockid=ID stores a block (201); PUT <blob>?<sas>&comp=blocklist
commits the listed blocks in the listed order (201). Every request must carry "x-ms-version"
2023-11-03 and a SAS signature ("sig"). A block's "Content-MD5", when sent, must be the Base64 MD5
of its body (else 400 Md5Mismatch, as the service answers); blocks sent without one are listed.

The plan: {"fail": {"<block index>": [status, times]}, "drop": {"<block index>": times},
           "stall": {"<block index>": times}}
A dropped block closes the connection after reading the body, without an answer; a stalled one
reads the body and then sends nothing for a minute.
GET /__state gives the committed blobs (hex), their block lists and the ids of blocks that came
without "Content-MD5".
"""
import base64
import hashlib
import json
import sys
import threading
import time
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
        self.unhashed = []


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

    def answer(self, status, data=b""):
        self.send_response(status)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        state = self.server.state
        with state.lock:
            doc = {"blobs": {k: v.hex() for k, v in state.blobs.items()}, "lists": state.lists,
                   "unhashed": state.unhashed}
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
            md5 = self.headers.get("Content-MD5")
            if md5 is not None and md5 != base64.b64encode(hashlib.md5(data).digest()).decode():
                self.answer(400, b"<Error><Message>Md5Mismatch</Message></Error>")
                return
            with state.lock:
                tries = state.tries.get(index, 0)
                state.tries[index] = tries + 1
            fail = state.plan.get("fail", {}).get(str(index))
            if fail and tries < fail[1]:
                self.answer(fail[0])
                return
            if tries < state.plan.get("drop", {}).get(str(index), 0):
                self.close_connection = True
                self.connection.shutdown(2)
                return
            if tries < state.plan.get("stall", {}).get(str(index), 0):
                time.sleep(60)
                return
            with state.lock:
                state.blocks[(parts.path, block_id)] = data
                if md5 is None:
                    state.unhashed.append(block_id)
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
