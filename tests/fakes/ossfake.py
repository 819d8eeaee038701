#!/usr/bin/env python3
"""A local Alibaba Cloud OSS stand-in for the transfer-account tests: ListObjectsV2
(list-type=2, delimiter, prefix, continuation-token), PUT of one object and GET of a presigned
link, each checked against its HMAC-SHA1 signature with the test keys. Objects live in a folder
tree given by the test; the bucket is named by the first label of the Host header.

  ossfake.py serve ROOT BUCKET PAGE_SIZE   prints "PORT <n>" once listening on 127.0.0.1
"""
import base64
import email.utils
import hashlib
import hmac
import os
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl, unquote, urlsplit

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bucketlisting  # noqa: E402

ACCESS_KEY = "LTAIMIRELOTEST"
SECRET_KEY = "mirelo+oss/secret="


def sign(text):
    digest = hmac.new(SECRET_KEY.encode(), text.encode("utf-8"), hashlib.sha1).digest()
    return base64.b64encode(digest).decode()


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

    def bucket(self):
        return self.headers.get("Host", "").split(".", 1)[0]

    def header_signature_ok(self, resource):
        auth = self.headers.get("Authorization", "")
        date = self.headers.get("Date", "")
        # The date must be an RFC 7231 date in English, whatever the client's locale.
        if email.utils.parsedate_to_datetime(date) is None or not date.endswith(" GMT"):
            return False
        text = "%s\n\n%s\n%s\n%s" % (self.command, self.headers.get("Content-Type", ""), date,
                                     resource)
        return auth == "OSS %s:%s" % (ACCESS_KEY, sign(text))

    def do_GET(self):
        if self.bucket() != self.server.bucket:
            return self.answer(404)
        parts = urlsplit(self.path)
        query = dict(parse_qsl(parts.query, keep_blank_values=True))
        if "Signature" in query:
            key = unquote(parts.path)
            text = "GET\n\n\n%s\n/%s%s" % (query.get("Expires", ""), self.bucket(), key)
            if query.get("OSSAccessKeyId") != ACCESS_KEY or query["Signature"] != sign(text):
                return self.answer(403, b"SignatureDoesNotMatch", "text/plain")
            target = os.path.join(self.server.root, *key.lstrip("/").split("/"))
            if not os.path.isfile(target):
                return self.answer(404)
            with open(target, "rb") as source:
                return self.answer(200, source.read(), "application/octet-stream")
        try:
            signed = self.header_signature_ok("/%s/" % self.bucket())
        except (TypeError, ValueError):
            signed = False
        if not signed:
            return self.answer(403, b"SignatureDoesNotMatch", "text/plain")
        if query.get("list-type") != "2":
            return self.answer(400, b"list-type", "text/plain")
        prefix = query.get("prefix", "")
        contents, prefixes, truncated, last = bucketlisting.page(
            self.server.root, prefix, query.get("delimiter", ""),
            query.get("continuation-token", ""), self.server.page_size)
        out = ['<?xml version="1.0" encoding="UTF-8"?>', "<ListBucketResult>",
               "<Name>%s</Name>" % self.server.bucket,
               "<Prefix>%s</Prefix>" % bucketlisting.xml_text(prefix),
               "<IsTruncated>%s</IsTruncated>" % ("true" if truncated else "false")]
        if truncated:
            out.append("<NextContinuationToken>%s</NextContinuationToken>"
                       % bucketlisting.xml_text(last))
        for key, size, mtime in contents:
            out.append("<Contents><Key>%s</Key><LastModified>%s</LastModified>"
                       "<Size>%d</Size></Contents>"
                       % (bucketlisting.xml_text(key), bucketlisting.iso(mtime), size))
        for folded in prefixes:
            out.append("<CommonPrefixes><Prefix>%s</Prefix></CommonPrefixes>"
                       % bucketlisting.xml_text(folded))
        out.append("</ListBucketResult>")
        self.answer(200, "".join(out).encode("utf-8"))

    def do_PUT(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        key = unquote(urlsplit(self.path).path)
        try:
            signed = self.header_signature_ok("/%s%s" % (self.bucket(), key))
        except (TypeError, ValueError):
            signed = False
        if not signed:
            return self.answer(403, b"SignatureDoesNotMatch", "text/plain")
        target = os.path.join(self.server.root, *key.lstrip("/").split("/"))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as out:
            out.write(body)
        self.answer(200)


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.root, server.bucket, server.page_size = sys.argv[2], sys.argv[3], int(sys.argv[4])
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
