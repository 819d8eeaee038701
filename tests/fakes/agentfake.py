#!/usr/bin/env python3
"""A local desktop upload agent for the agent-uploader tests (standard library only).

  agentfake.py --world WORLD.json --transcript FILE     prints "PORT <n>" once listening on
                                                        127.0.0.1

The world: {"requestId": "REQ-1", "uploadId": "UP-1", "uploads": [upload, ...]}
  POST /upload (JSON with "filePaths", "targetAsset" and the two optional destination ids)
      answers {"objects": [{"id": requestId}]}
  GET /upload-requests/<requestId>/uploads answers {"objects": [{"id": uploadId}]}
  PATCH /uploads/<uploadId> ({"state": {"status": "UPLOADING"}}) answers
      {"uploadRequestId": requestId}
  GET /uploads answers {"objects": uploads}
The client's requests carry none of the asset service's headers; one that does, or that
breaks the interface, is answered 400 and its transcript entry carries "error".

Commands on stdin, one a line:
  uploads JSON-ARRAY      the uploads the next polls list
  status CODE             every later request is answered with CODE (0: the interface again)
"""
import argparse
import json
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

world = {}
transcript = None
lock = threading.Lock()
forced = [0]
SERVICE_HEADERS = ("Auth-Token", "Temp-Auth-Token", "Share-Auth-Token", "App-ID",
                   "X-Request-Id", "Share-User-Email")


def log(entry):
    with lock:
        transcript.write(json.dumps(entry) + "\n")
        transcript.flush()


class Refused(Exception):
    pass


def json_body(body, content_type):
    if content_type != "application/json":
        raise Refused("Content-Type must be application/json")
    try:
        return json.loads(body)
    except ValueError:
        raise Refused("the body is not JSON")


def route(method, path, headers, body):
    for name in SERVICE_HEADERS:
        if headers.get(name) is not None:
            raise Refused("the agent gets no %s" % name)
    if method == "POST" and path == "/upload":
        sent = json_body(body, headers.get("Content-Type"))
        allowed = {"filePaths", "targetAsset", "destinationCollectionId", "destinationStorageId"}
        if not isinstance(sent, dict) or not set(sent) <= allowed or \
                sent.get("targetAsset") != {"type": "newAsset"} or \
                not isinstance(sent.get("filePaths"), list) or len(sent["filePaths"]) != 1 or \
                any(sent.get(k) == "" for k in ("destinationCollectionId", "destinationStorageId")):
            raise Refused("upload %r" % sent)
        return 200, {"objects": [{"id": world.get("requestId", "REQ-1")}]}
    if method == "GET" and path == "/upload-requests/%s/uploads" % world.get("requestId", "REQ-1"):
        return 200, {"objects": [{"id": world.get("uploadId", "UP-1")}]}
    if method == "PATCH" and path == "/uploads/%s" % world.get("uploadId", "UP-1"):
        sent = json_body(body, headers.get("Content-Type"))
        if sent != {"state": {"status": "UPLOADING"}}:
            raise Refused("state %r" % sent)
        return 200, {"uploadRequestId": world.get("requestId", "REQ-1")}
    if method == "GET" and path == "/uploads":
        with lock:
            return 200, {"objects": world.get("uploads", [])}
    return 404, {"error": "no such route"}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def handle_any(self):
        split = urlsplit(self.path)
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode("utf-8", "replace") if length else ""
        entry = {"kind": "http", "method": self.command, "path": split.path,
                 "query": split.query, "headers": dict(self.headers.items()), "body": body}
        try:
            status, reply = route(self.command, split.path, self.headers, body)
        except Refused as refused:
            status, reply = 400, {"error": str(refused)}
            entry["error"] = str(refused)
        if forced[0]:
            status = forced[0]
        data = json.dumps(reply).encode()
        entry["status"] = status
        log(entry)
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    do_GET = do_POST = do_PATCH = handle_any


def read_stdin():
    for line in sys.stdin:
        line = line.rstrip("\n")
        if line.startswith("uploads "):
            with lock:
                world["uploads"] = json.loads(line[8:])
        elif line.startswith("status "):
            forced[0] = int(line[7:])
        log({"kind": "command", "line": line})


def main():
    global world, transcript
    parser = argparse.ArgumentParser()
    parser.add_argument("--world", required=True)
    parser.add_argument("--transcript", required=True)
    args = parser.parse_args()
    with open(args.world) as f:
        world = json.load(f)
    transcript = open(args.transcript, "a")
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.server_address[1], flush=True)
    threading.Thread(target=read_stdin, daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
