#!/usr/bin/env python3
"""A local S3 stand-in for the upload tests: CreateMultipartUpload, UploadPart,
CompleteMultipartUpload and PUT, each checked against its presigned SigV4 query signature with
botocore and the test keys. It keeps what it stored and follows a fault plan.

  s3fake.py serve PLAN_JSON        prints "PORT <n>" once listening on 127.0.0.1
  s3fake.py presign ENDPOINT BUCKET KEY [--parts N --upload-id ID] [--initiate] [--single]
                                   prints one JSON object of presigned URLs

A serving fake gives the same object for itself at GET /__presign?bucket=B&key=K&arg=...
(each "arg" one word of the command's options), which saves a start of Python and botocore.

The plan: {"fail": {"<part>": [status, times]}, "drop": {"<part>": times},
           "stall": {"<part>": times}, "etag": {"<part>": "text"}, "discard": true}
A dropped request closes the connection after reading the body, without an answer; a stalled
one reads the body and then sends nothing for a minute.
A request carrying one of the asset service's headers ("Auth-Token", "App-ID", "X-Request-Id")
is answered 400.
GET /__state gives the stored objects (hex), the completion documents and the request log.
With "discard" (for uploads too large to keep) the fake keeps only the size and MD5 of each
body: /__state then gives each object as {"size": n, "md5": hex}, the MD5 of a completed
multipart object in S3's own form (the MD5 of the parts' MD5s, "-", the part count).
"""
import hashlib
import json
import sys
import threading
import time
import xml.etree.ElementTree as ET
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl, urlencode, urlsplit

from botocore.auth import S3SigV4QueryAuth
from botocore.awsrequest import AWSRequest
from botocore.credentials import Credentials

ACCESS_KEY = "AKIDMIRELOTEST"
SECRET_KEY = "mirelo-test-secret-key"
REGION = "us-east-1"
MIN_PART = 5 * 1024 * 1024
NS = "{http://s3.amazonaws.com/doc/2006-03-01/}"


class Digest:
    """What a discarding fake keeps of a body."""

    def __init__(self, size, md5):
        self.size = size
        self.md5 = md5  # hex

    def __len__(self):
        return self.size

    def shown(self):
        return {"size": self.size, "md5": self.md5}


def credentials():
    return Credentials(ACCESS_KEY, SECRET_KEY)


def presign(method, url, expires=3600):
    request = AWSRequest(method=method, url=url)
    S3SigV4QueryAuth(credentials(), "s3", REGION, expires=expires).add_auth(request)
    return request.url


def signature_ok(method, host, path_and_query):
    parts = urlsplit(path_and_query)
    items = parse_qsl(parts.query, keep_blank_values=True)
    given = dict(items).get("X-Amz-Signature")
    stamp = dict(items).get("X-Amz-Date")
    if not given or not stamp:
        return False
    rest = [(k, v) for k, v in items if k != "X-Amz-Signature"]
    url = "http://%s%s?%s" % (host, parts.path, urlencode(rest))
    request = AWSRequest(method=method, url=url)
    request.context["timestamp"] = stamp
    auth = S3SigV4QueryAuth(credentials(), "s3", REGION)
    canonical = auth.canonical_request(request)
    expected = auth.signature(auth.string_to_sign(request, canonical), request)
    return expected == given


class State:
    def __init__(self, plan):
        self.plan = plan
        self.lock = threading.Lock()
        self.objects = {}
        self.uploads = {}  # upload id -> {part number: bytes}
        self.completions = []
        self.log = []
        self.tries = {}

    def fault(self, part):
        """The fault for this try of the part, counting tries per part."""
        with self.lock:
            n = self.tries.get(part, 0)
            self.tries[part] = n + 1
        key = str(part)
        fail = self.plan.get("fail", {}).get(key)
        if fail and n < fail[1]:
            return ("status", fail[0])
        if n < self.plan.get("drop", {}).get(key, 0):
            return ("drop", None)
        if n < self.plan.get("stall", {}).get(key, 0):
            return ("stall", None)
        return None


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

    def digest(self):
        """Reads the body in pieces, keeping only its size and MD5."""
        n = int(self.headers.get("Content-Length") or 0)
        md5 = hashlib.md5()
        size = 0
        while size < n:
            chunk = self.rfile.read(min(n - size, 1 << 20))
            if not chunk:
                break
            md5.update(chunk)
            size += len(chunk)
        return Digest(size, md5.hexdigest())

    def answer(self, status, data=b"", headers=None):
        self.send_response(status)
        for k, v in (headers or {}).items():
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def error_xml(self, status, code):
        doc = ("<Error><Code>%s</Code><StringToSign>AWS4-HMAC-SHA256 secret-sts</StringToSign>"
               "<CanonicalRequest>PUT secret-canonical</CanonicalRequest>"
               "<AWSAccessKeyId>%s</AWSAccessKeyId></Error>") % (code, ACCESS_KEY)
        self.answer(status, doc.encode())

    def target(self):
        parts = urlsplit(self.path)
        return parts.path, dict(parse_qsl(parts.query, keep_blank_values=True))

    def checked(self):
        state = self.server.state
        path, query = self.target()
        with state.lock:
            state.log.append({"method": self.command, "path": path,
                              "query": sorted(k for k in query if not k.startswith("X-Amz-"))})
        if any(self.headers.get(h) is not None for h in ("Auth-Token", "App-ID", "X-Request-Id")):
            # A presigned request carries none of the asset service's headers.
            self.body()
            self.error_xml(400, "UnexpectedServiceHeader")
            return None
        if not signature_ok(self.command, self.headers.get("Host"), self.path):
            self.body()
            self.error_xml(403, "SignatureDoesNotMatch")
            return None
        return path, query

    def do_GET(self):
        state = self.server.state
        path, query = self.target()
        if path == "/__presign":
            items = parse_qsl(urlsplit(self.path).query, keep_blank_values=True)
            doc = presigned("http://%s" % self.headers.get("Host"), query.get("bucket", "b"),
                            query.get("key", "k"), [v for k, v in items if k == "arg"])
            self.answer(200, json.dumps(doc).encode(), {"Content-Type": "application/json"})
            return
        if self.path == "/__state":
            with state.lock:
                doc = {"objects": {k: v.shown() if isinstance(v, Digest) else v.hex()
                                   for k, v in state.objects.items()},
                       "completions": state.completions, "log": state.log}
            self.answer(200, json.dumps(doc).encode(), {"Content-Type": "application/json"})
            return
        self.answer(404)

    def do_PUT(self):
        state = self.server.state
        target = self.checked()
        if target is None:
            return
        path, query = target
        part = int(query.get("partNumber", "0"))
        fault = state.fault(part)
        data = self.digest() if state.plan.get("discard") else self.body()
        if fault and fault[0] == "status":
            self.error_xml(fault[1], "InjectedFault")
            return
        if fault and fault[0] == "drop":
            self.close_connection = True
            self.connection.shutdown(2)
            return
        if fault and fault[0] == "stall":
            time.sleep(60)
            return
        etag = state.plan.get("etag", {}).get(str(part)) or (
            data.md5 if isinstance(data, Digest) else hashlib.md5(data).hexdigest())
        with state.lock:
            if "uploadId" in query:
                upload = state.uploads.get(query["uploadId"])
                if upload is None:
                    self.error_xml(404, "NoSuchUpload")
                    return
                upload[part] = (etag, data)
            else:
                state.objects[path] = data
        self.answer(200, b"", {"ETag": '"%s"' % etag})

    def do_POST(self):
        state = self.server.state
        target = self.checked()
        if target is None:
            return
        path, query = target
        data = self.body()
        if "uploads" in query:
            upload_id = "up-%d" % (len(state.uploads) + 1)
            with state.lock:
                state.uploads[upload_id] = {}
            reply = ("<InitiateMultipartUploadResult><Bucket>b</Bucket><Key>k</Key>"
                     "<UploadId>%s</UploadId></InitiateMultipartUploadResult>") % upload_id
            self.answer(200, reply.encode())
            return
        upload_id = query.get("uploadId")
        with state.lock:
            state.completions.append(data.decode("utf-8", "replace"))
            upload = state.uploads.get(upload_id)
        if upload is None:
            self.error_xml(404, "NoSuchUpload")
            return
        try:
            root = ET.fromstring(data)
        except ET.ParseError:
            self.error_xml(400, "MalformedXML")
            return
        listed = [(int(p.find(NS + "PartNumber").text), p.find(NS + "ETag").text)
                  for p in root.findall(NS + "Part")]
        if root.tag != NS + "CompleteMultipartUpload" or not listed:
            self.error_xml(400, "MalformedXML")
            return
        joined = b""
        digests = []
        for i, (number, etag) in enumerate(listed):
            stored = upload.get(number)
            if stored is None or etag != '"%s"' % stored[0]:
                self.error_xml(400, "InvalidPart")
                return
            if i < len(listed) - 1 and len(stored[1]) < MIN_PART:
                self.error_xml(400, "EntityTooSmall")
                return
            if isinstance(stored[1], Digest):
                digests.append(stored[1])
            else:
                joined += stored[1]
        if digests:
            md5 = hashlib.md5(b"".join(bytes.fromhex(d.md5) for d in digests)).hexdigest()
            joined = Digest(sum(d.size for d in digests), "%s-%d" % (md5, len(digests)))
        with state.lock:
            state.objects[path] = joined
        self.answer(200, b"<CompleteMultipartUploadResult/>")


def serve(plan):
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.state = State(plan)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


def presigned(endpoint, bucket, key, rest):
    """The presigned URLs the options ask for, by name."""
    base = "%s/%s/%s" % (endpoint.rstrip("/"), bucket, key)
    out = {}
    if "--single" in rest:
        out["single"] = presign("PUT", base)
    if "--initiate" in rest:
        out["initiate"] = presign("POST", base + "?uploads=")
    if "--parts" in rest:
        n = int(rest[rest.index("--parts") + 1])
        upload_id = rest[rest.index("--upload-id") + 1]
        out["parts"] = {str(i): presign("PUT", "%s?partNumber=%d&uploadId=%s" % (base, i, upload_id))
                        for i in range(1, n + 1)}
        out["complete"] = presign("POST", "%s?uploadId=%s" % (base, upload_id))
    return out


def main(argv):
    if argv[1] == "serve":
        serve(json.loads(argv[2]) if len(argv) > 2 else {})
        return
    print(json.dumps(presigned(argv[2], argv[3], argv[4], argv[5:])), flush=True)


if __name__ == "__main__":
    main(sys.argv)
