#!/usr/bin/env python3
"""A local S3 stand-in for the transfer-account tests: ListObjects (version 1, delimiter,
prefix, marker) and path-style PUT of one object, every request's SigV4 signature recomputed
with botocore and the test keys. Objects live in a folder tree given by the test.

  s3accountfake.py serve ROOT BUCKET PAGE_SIZE   prints "PORT <n>" once listening on 127.0.0.1
  s3accountfake.py presign URL STAMP REGION      prints botocore's presigned GET link of URL
                                                 (already escaped) signed at STAMP
                                                 (YYYYmmddTHHMMSSZ), valid an hour

A request whose signature is wrong gets 403 with "SignatureDoesNotMatch" and the canonical
request botocore made.
"""
import datetime
import hashlib
import os
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl, unquote, urlsplit

import botocore.auth
from botocore.auth import S3SigV4Auth, S3SigV4QueryAuth
from botocore.awsrequest import AWSRequest
from botocore.credentials import Credentials

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bucketlisting  # noqa: E402

ACCESS_KEY = "AKIDMIRELOACCOUNT"
SECRET_KEY = "mirelo/account+secret"
KEEP_LIMIT = 64 << 20


def check(handler, body_hash):
    """None when the request's Authorization header signs it, else the reason."""
    auth = handler.headers.get("Authorization", "")
    if not auth.startswith("AWS4-HMAC-SHA256 "):
        return "no signature"
    fields = dict(
        part.strip().split("=", 1) for part in auth[len("AWS4-HMAC-SHA256 "):].split(",")
    )
    access, date, region, service, _ = fields["Credential"].split("/")
    if access != ACCESS_KEY or service != "s3":
        return "wrong credential"
    signed = fields["SignedHeaders"].split(";")
    headers = {name: handler.headers.get(name, "") for name in signed}
    if headers.get("x-amz-content-sha256") != body_hash:
        return "payload hash"
    request = AWSRequest(
        method=handler.command, url="https://" + headers["host"] + handler.path, headers=headers
    )
    request.context["timestamp"] = handler.headers.get("X-Amz-Date", "")
    if request.context["timestamp"][:8] != date:
        return "date"
    signer = S3SigV4Auth(Credentials(ACCESS_KEY, SECRET_KEY), "s3", region)
    canonical = signer.canonical_request(request)
    expected = signer.signature(signer.string_to_sign(request, canonical), request)
    if expected != fields["Signature"]:
        return "canonical request:\n" + canonical
    return None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body=b"", kind="application/xml"):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def refuse(self, reason):
        self.answer(403, ("SignatureDoesNotMatch\n" + reason).encode(), "text/plain")

    def do_GET(self):
        problem = check(self, botocore.auth.EMPTY_SHA256_HASH)
        if problem:
            return self.refuse(problem)
        server = self.server
        # Virtual-hosted listing: the bucket is the first label of the Host header.
        if not self.headers.get("host", "").startswith(server.bucket + "."):
            return self.refuse("host")
        query = dict(parse_qsl(urlsplit(self.path).query, keep_blank_values=True))
        prefix = query.get("prefix", "")
        delimiter = query.get("delimiter", "")
        contents, prefixes, truncated, last = bucketlisting.page(
            server.root, prefix, delimiter, query.get("marker", ""), server.page_size
        )
        parts = ['<?xml version="1.0" encoding="UTF-8"?>',
                 '<ListBucketResult xmlns="http://s3.amazonaws.com/doc/2006-03-01/">',
                 "<Name>%s</Name>" % server.bucket,
                 "<Prefix>%s</Prefix>" % bucketlisting.xml_text(prefix),
                 "<IsTruncated>%s</IsTruncated>" % ("true" if truncated else "false")]
        if truncated and delimiter:
            parts.append("<NextMarker>%s</NextMarker>" % bucketlisting.xml_text(last))
        for key, size, mtime in contents:
            parts.append("<Contents><Key>%s</Key><LastModified>%s</LastModified>"
                         "<Size>%d</Size></Contents>"
                         % (bucketlisting.xml_text(key), bucketlisting.iso(mtime), size))
        for folded in prefixes:
            parts.append("<CommonPrefixes><Prefix>%s</Prefix></CommonPrefixes>"
                         % bucketlisting.xml_text(folded))
        parts.append("</ListBucketResult>")
        self.answer(200, "".join(parts).encode("utf-8"))

    def do_PUT(self):
        # The body is hashed as it arrives; only bodies up to KEEP_LIMIT bytes are stored, so
        # that files of gigabytes pass through without filling the disk.
        length = int(self.headers.get("Content-Length", "0"))
        digest = hashlib.sha256()
        kept = []
        left = length
        while left > 0:
            chunk = self.rfile.read(min(left, 1 << 20))
            if not chunk:
                break
            left -= len(chunk)
            digest.update(chunk)
            if length <= KEEP_LIMIT:
                kept.append(chunk)
        problem = check(self, digest.hexdigest())
        if problem:
            return self.refuse(problem)
        path = unquote(urlsplit(self.path).path)
        bucket, _, key = path.lstrip("/").partition("/")
        if bucket != self.server.bucket or not key:
            return self.answer(404)
        if os.path.basename(key).startswith("moved"):
            # An object the bucket says has moved: a redirect, not a stored upload.
            self.send_response(301)
            self.send_header("Location", "http://127.0.0.1:9/elsewhere")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        # The hash of the last body taken, whatever its size.
        with open(os.path.join(self.server.root, "received-sha256.txt"), "w") as out:
            out.write(digest.hexdigest())
        if length > KEEP_LIMIT:
            return self.answer(200)
        target = os.path.join(self.server.root, *key.split("/"))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as out:
            out.write(b"".join(kept))
        self.answer(200)


def presign(url, stamp, region):
    fixed = datetime.datetime.strptime(stamp, "%Y%m%dT%H%M%SZ")

    class Clock(datetime.datetime):
        @classmethod
        def utcnow(cls):
            return fixed

    class Module:
        datetime = Clock

    botocore.auth.datetime = Module
    request = AWSRequest(method="GET", url=url)
    S3SigV4QueryAuth(Credentials(ACCESS_KEY, SECRET_KEY), "s3", region, expires=3600).add_auth(
        request)
    return request.url


def main():
    if sys.argv[1] == "presign":
        print(presign(sys.argv[2], sys.argv[3], sys.argv[4]))
        return
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.root, server.bucket, server.page_size = sys.argv[2], sys.argv[3], int(sys.argv[4])
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
