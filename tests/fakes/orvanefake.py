#!/usr/bin/env python3
"""A strict local tracking service for the tracking-service client's tests, on http.server at 127.0.0.1:
the JSON API, the component routes, and a second port standing for the storage uploads go to.

  orvanefake.py --world WORLD.json --transcript FILE
      prints "PORT <n>" (the service) and "STORAGE <n>" (storage) once listening

The world (JSON) the test gives:
  "users": [{"id", "username", "api_key", "first_name", "last_name"}]   the accounts; a request
      to the service needs the headers of one of them
  "entities": {"User": [row, ...], "Project": [...], "AssetVersion": [...], ...}
      the rows the queries select from, each an object as the service answers it (nested
      objects and arrays of objects for the dotted attributes)
  "files": {"component id": "/local/path"}     what "/component/get" redirects to

POST "/api" takes an operation list: a compact JSON array of {"action": "query", "expression"},
{"action": "create", "entity_type", "entity_data"} (NoteCategory, ComponentLocation of a
stored upload in the server location, Note on a version by a user, NoteComponent of a located
component; the fields each takes and nothing else, "__entity_type__" among them) and
{"action": "update", "entity_type": "AssetVersion", "entity_data", "entity_key"} (its
status). A create adds the row, with a new "id", to the world's entities and answers
{"action": "create", "data": row}. An expression is
  select ATTRS from ENTITY [where CONDITION] [order by ATTR [descending]] [offset N limit N]
with conditions made of "ATTR is VALUE", "ATTR like "TEXT"", "ATTR < "TEXT"", "ATTR > "TEXT"",
"ATTR in (V, ...)", "and", "or" and parentheses; VALUE is a bare word (an id, true, false,
active, always_open) or a quoted literal, in which a backslash takes the next character as it
is. A dotted attribute matches when any value along its path does; "like" takes "%" as any
text. One result per operation: {"data": [rows], "metadata": {"next": {"offset": N}}}, the
offset 0 on the last page.

Every request is checked: method and path of a known route, the exact query keys, the headers
("orvane-user" and "orvane-api-key" of a world user, content type "application/json" on the
API; none of the service's headers at storage), the compact JSON of the body and an expression
the interpreter reads whole. A request that deviates is answered 400 and its transcript entry
carries "error"; the test fails when any entry does.

With --cert and --key the event hub runs too, on python3-websockets over TLS, and prints
"HUB <n>": GET "/socket.io/1/?api_user=U&api_key=K" (a world user's) answers "SESSION:60:60:websocket";
the websocket "/socket.io/1/websocket/SESSION" gets "1::" and the welcome frame, then takes
"5:N+::EVENT" frames (N counting from 1 on each connection, EVENT compact JSON with sorted
keys: the subscription first, then resolve requests) and "2:N+::Hello" heartbeats. A resolve
request for a component is answered by the world's "resolve" table: {"path": P} at once,
{"path": P, "late": S} after S seconds, {"path": P, "other": true} for another client's event
of the same number, {"none": true} not at all. Hub entries have the kind "hub".

The sign-in: GET "/" (or another page address without query) answers 200 with the version header named by the world's
"versionHeader" (default "ORVANE_VERSION"; "" for none) and a session cookie. GET
"/user/api_credentials?identifier=orvane-korvalaplay-SESSION&redirect_url=URL" (SESSION 16
letters and digits, URL a loopback http address) answers a sign-in form; POST
"/user/api_credentials/sign_in" with "username", "password" (a world user's "password") and
"redirect_url" answers 302 to URL + "?api_user=U&api_key=K".

Commands on stdin, one a line:
  hub nosession                  the next handshake answers an empty body
  hub disconnect                 the hub sends its disconnect frame "0::" on every connection
  fault METHOD PATH-REGEX STATUS|STATUS:empty|empty|stall|drop [count=N] [body=REGEX]
      the next N (default 1; 0 for ever) matching requests (with body=, only those whose body
      matches) are answered with STATUS and an error object, with STATUS and an empty body,
      with 200 and an empty body, not at all while the connection is held (stall), or the
      connection is closed unanswered (drop)
  entities JSON                  the world's entities from now on
Each request (method, path, query, headers, body, status, reply) goes to the transcript as one
JSON line; replies of the raw routes by their length.
"""
import argparse
from http import HTTPStatus
import base64
import hashlib
import html
import json
import re
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl, urlencode, urlsplit

world = {}
transcript = None
lock = threading.RLock()
faults = []
storage_port = 0
uploads = {}  # upload id -> {"checksum", "componentId"}
stored = {}   # componentId -> bytes

PNG = base64.b64decode(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==")


class Refused(Exception):
    pass


def log(entry):
    with lock:
        transcript.write(json.dumps(entry) + "\n")
        transcript.flush()


# ---- the expression interpreter ----

TOKEN = re.compile(r'\s*(?:(?P<str>"(?:[^"\\]|\\.)*")|(?P<num>-\d+(?:\.\d+)?)|'
                   r'(?P<word>[A-Za-z0-9_][A-Za-z0-9_.\-]*)|(?P<op><=|>=|!=|[(),<>=]))')


def tokens(text):
    found, at = [], 0
    while at < len(text):
        if text[at:].strip() == "":
            break
        match = TOKEN.match(text, at)
        if not match:
            raise Refused("unreadable expression at %r" % text[at:at + 20])
        at = match.end()
        if match.group("str") is not None:
            body = match.group("str")[1:-1]
            found.append(("str", re.sub(r"\\(.)", r"\1", body)))
        elif match.group("num") is not None:
            found.append(("word", match.group("num")))
        elif match.group("word") is not None:
            found.append(("word", match.group("word")))
        else:
            found.append(("op", match.group("op")))
    return found


class Parser:
    def __init__(self, text):
        self.items = tokens(text)
        self.at = 0

    def peek(self, value=None):
        if self.at >= len(self.items):
            return None
        item = self.items[self.at]
        if value is not None and item[1] != value:
            return None
        return item

    def take(self, value=None, kind=None):
        item = self.peek()
        if item is None or (value is not None and item[1] != value) or \
                (kind is not None and item[0] != kind):
            raise Refused("expected %s at token %d" % (value or kind, self.at))
        self.at += 1
        return item

    def query(self):
        self.take("select")
        attrs = [self.take(kind="word")[1]]
        while self.peek(","):
            self.take(",")
            attrs.append(self.take(kind="word")[1])
        self.take("from")
        entity = self.take(kind="word")[1]
        condition = None
        if self.peek("where"):
            self.take("where")
            condition = self.disjunction()
        order = None
        if self.peek("order"):
            self.take("order")
            self.take("by")
            order = [self.take(kind="word")[1], False]
            if self.peek("descending"):
                self.take("descending")
                order[1] = True
        offset, limit = 0, None
        if self.peek("offset"):
            self.take("offset")
            offset = int(self.take(kind="word")[1])
            self.take("limit")
            limit = int(self.take(kind="word")[1])
        if self.peek() is not None:
            raise Refused("text after the expression: %r" % (self.items[self.at:],))
        return {"attrs": attrs, "entity": entity, "where": condition, "order": order,
                "offset": offset, "limit": limit}

    def disjunction(self):
        terms = [self.conjunction()]
        while self.peek("or"):
            self.take("or")
            terms.append(self.conjunction())
        return ("or", terms) if len(terms) > 1 else terms[0]

    def conjunction(self):
        terms = [self.comparison()]
        while self.peek("and"):
            self.take("and")
            terms.append(self.comparison())
        return ("and", terms) if len(terms) > 1 else terms[0]

    def comparison(self):
        if self.peek("("):
            self.take("(")
            inner = self.disjunction()
            self.take(")")
            return inner
        attr = self.take(kind="word")[1]
        operator = self.take()[1]
        if operator == "in":
            self.take("(")
            values = [self.take()[1]]
            while self.peek(","):
                self.take(",")
                values.append(self.take()[1])
            self.take(")")
            return ("in", attr, values)
        if operator not in ("is", "like", "<", ">"):
            raise Refused("unknown operator %r" % operator)
        return (operator, attr, self.take()[1])


def values_at(row, path):
    current = [row]
    for key in path.split("."):
        following = []
        for value in current:
            if isinstance(value, dict) and key in value:
                item = value[key]
                following.extend(item if isinstance(item, list) else [item])
        current = following
    return current


def as_text(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, dict) and "value" in value:  # a date object
        return str(value["value"])
    return str(value)


def holds(row, condition):
    if condition is None:
        return True
    kind = condition[0]
    if kind == "and":
        return all(holds(row, term) for term in condition[1])
    if kind == "or":
        return any(holds(row, term) for term in condition[1])
    found = [as_text(v) for v in values_at(row, condition[1])]
    if kind == "is":
        return condition[2] in found
    if kind == "in":
        return any(v in found for v in condition[2])
    if kind == "like":
        pattern = "^" + ".*".join(re.escape(part) for part in condition[2].split("%")) + "$"
        return any(re.match(pattern, v, re.S) for v in found)
    if kind == "<":
        return any(v < condition[2] for v in found)
    return any(v > condition[2] for v in found)


VERSION_COMPONENTS = ("components.name, components.size, components.metadata.key, "
                      "components.metadata.value, components.component_locations.resource_identifier, "
                      "components.component_locations.location.label")
REVIEW_OBJECT = "review_session_objects.asset_version."
# The selections the client makes, as exact text (blanks included): an expression must start
# with one of them.
SELECTIONS = [
    "select id from User where username is ",
    "select id from NoteCategory where name is ",
    "select id, status.id, status.name, thumbnail_id, link, date, user.first_name, "
    "user.last_name, notes.id, notes.in_reply_to_id, components.name, components.metadata.key, "
    "components.metadata.value, components.component_locations.resource_identifier, "
    "components.component_locations.location.label from AssetVersion where id is ",
    "select id from Component where id is ",
    "select id, author.id, author.thumbnail_id, author.first_name, author.last_name, content, "
    "date,  note_components.component_id, replies.note_components.component_id, replies.id, "
    "replies.content, replies.date, replies.author.id, replies.author.thumbnail_id, "
    "replies.author.first_name, replies.author.last_name from Note where id is ",
    "select id, full_name, thumbnail_id, status, project_schema._version_workflow.statuses.name from Project",
    "select id, name, is_open from AssetVersionList where project_id is ",
    "select id, name, end_date, start_date, availability from ReviewSession where project_id is ",
    "select id, status.name, thumbnail_id, link, date, user.first_name, notes.parent_type, "
    "user.last_name, notes.id, notes.in_reply_to_id, " + VERSION_COMPONENTS +
    " from AssetVersion where project_id is ",
    "select id, status.name, thumbnail_id, link, date, user.first_name, user.last_name, notes.id, "
    "notes.in_reply_to_id, notes.parent_type, notes.in_reply_to_id, " + VERSION_COMPONENTS +
    " from AssetVersion where lists.id is ",
    "    select " + ",    ".join(
        ["review_session_objects.sort_order"] +
        [REVIEW_OBJECT + a for a in (
            "id", "status.name", "thumbnail_id", "link", "date", "user.first_name",
            "user.last_name", "notes.id", "notes.in_reply_to_id", "notes.parent_type",
            "notes.in_reply_to_id", "components.name", "components.size",
            "components.metadata.key", "components.metadata.value",
            "components.component_locations.resource_identifier",
            "components.component_locations.location.label")]) +
    "    from ReviewSession where id is ",
]


def run_query(expression):
    if not any(expression.startswith(selection) for selection in SELECTIONS):
        raise Refused("not a selection of the client: %r" % expression[:80])
    query = Parser(expression).query()
    rows = [row for row in world.get("entities", {}).get(query["entity"], [])
            if holds(row, query["where"])]
    if query["order"]:
        attr, descending = query["order"]
        rows.sort(key=lambda row: as_text((values_at(row, attr) or [""])[0]), reverse=descending)
    offset, limit = query["offset"], query["limit"]
    page = rows[offset:] if limit is None else rows[offset:offset + limit]
    following = offset + len(page) if limit is not None and offset + len(page) < len(rows) else 0
    return {"action": "query", "data": page, "metadata": {"next": {"offset": following}}}


SERVER_LOCATION = "5f0c2a3e-9b1d-4e7a-8c2f-3d6b1a9e4c70"
# The fields each create takes: required, optional.
CREATES = {
    "NoteCategory": ({"name", "color"}, set()),
    "ComponentLocation": ({"location_id", "component_id", "resource_identifier"}, set()),
    "Note": ({"content", "user_id", "parent_id", "parent_type", "category_id"},
             {"thread_activity", "frame_number"}),
    "NoteComponent": ({"component_id", "note_id"}, set()),
}
created = {"count": 0}


def entity_rows(kind):
    return world.setdefault("entities", {}).setdefault(kind, [])


def find_row(kind, row_id):
    for row in entity_rows(kind):
        if row.get("id") == row_id:
            return row
    return None


def run_create(operation):
    kind, data = operation.get("entity_type"), operation.get("entity_data")
    if sorted(operation.keys()) != ["action", "entity_data", "entity_type"] or kind not in CREATES \
            or not isinstance(data, dict):
        raise Refused("unknown create %r" % (operation,))
    required, optional = CREATES[kind]
    fields = set(data.keys()) - {"__entity_type__"}
    if data.get("__entity_type__") != kind or not required <= fields or \
            not fields <= required | optional:
        raise Refused("create %s with fields %s" % (kind, sorted(data.keys())))
    if any(not isinstance(data[key], str) for key in required):
        raise Refused("create %s with a field that is not text" % kind)
    if kind == "ComponentLocation":
        if data["location_id"] != SERVER_LOCATION or \
                data["component_id"] != data["resource_identifier"] or \
                data["component_id"] not in stored:
            raise Refused("a location for a component that was not stored")
    if kind == "Note":
        if data["parent_type"] != "AssetVersion" or not find_row("AssetVersion", data["parent_id"]):
            raise Refused("a note on no version")
        if not any(user["id"] == data["user_id"] for user in world.get("users", [])):
            raise Refused("a note by no user")
        if not find_row("NoteCategory", data["category_id"]):
            raise Refused("a note in no category")
        if "frame_number" in data and not isinstance(data["frame_number"], int):
            raise Refused("frame_number is not a number")
    if kind == "NoteComponent":
        located = [row["component_id"] for row in entity_rows("ComponentLocation")]
        if data["component_id"] not in located or not find_row("Note", data["note_id"]):
            raise Refused("a link of an unplaced component or to no note")
    created["count"] += 1
    row = {key: value for key, value in data.items() if key != "__entity_type__"}
    row["id"] = "%s-new-%d" % (kind, created["count"])
    entity_rows(kind).append(row)
    return {"action": "create", "data": dict(row, __entity_type__=kind)}


def run_update(operation):
    data = operation.get("entity_data")
    if sorted(operation.keys()) != ["action", "entity_data", "entity_key", "entity_type"] or \
            operation.get("entity_type") != "AssetVersion" or not isinstance(data, dict) or \
            sorted(data.keys()) != ["__entity_type__", "status_id"] or \
            data["__entity_type__"] != "AssetVersion" or \
            not isinstance(operation.get("entity_key"), str):
        raise Refused("unknown update %r" % (operation,))
    version = find_row("AssetVersion", operation["entity_key"])
    if version is None:
        raise Refused("an update of no version")
    version["status"] = {"id": data["status_id"]}
    return {"action": "update", "data": dict(version, __entity_type__="AssetVersion")}


# ---- routes ----

def user_for(headers):
    for user in world.get("users", []):
        if headers.get("orvane-user") == user["username"] and \
                headers.get("orvane-api-key") == user["api_key"]:
            return user
    return None


def user_by_query(query):
    for user in world.get("users", []):
        if query.get("username") == user["username"] and query.get("apiKey") == user["api_key"]:
            return user
    raise Refused("unknown username or apiKey in the query")


def exact_keys(query_pairs, keys):
    if [key for key, _ in query_pairs] != keys:
        raise Refused("query keys %s, expected %s" % ([k for k, _ in query_pairs], keys))


def route(port, method, path, query_pairs, headers, body):
    """(status, reply, extra headers); a reply of bytes is logged by its length."""
    query = dict(query_pairs)
    lower = {k.lower(): v for k, v in headers.items()}
    if port == storage_port:
        if "orvane-user" in lower or "orvane-api-key" in lower:
            raise Refused("the service's credentials sent to storage")
        match = re.fullmatch(r"/upload/([0-9a-f]+)", path)
        if method != "PUT" or not match or match.group(1) not in uploads:
            raise Refused("unknown storage route")
        upload = uploads[match.group(1)]
        if query_pairs != [("sig", upload["urlSignature"])]:
            raise Refused("the storage address lost its signature")
        checksum = base64.b64encode(hashlib.md5(body).digest()).decode()
        if lower.get("content-md5") != upload["checksum"] or checksum != upload["checksum"]:
            raise Refused("Content-MD5 does not match the body")
        if lower.get("x-storage-signature") != upload["signature"]:
            raise Refused("the signed headers were not sent")
        stored[upload["componentId"]] = body
        return 200, b"", {}
    if path == "/api":
        if method != "POST" or query_pairs:
            raise Refused("the API takes a POST without query")
        if lower.get("content-type") != "application/json":
            raise Refused("content type %r" % lower.get("content-type"))
        if user_for(lower) is None:
            raise Refused("unknown orvane-user or orvane-api-key")
        text = body.decode("utf-8")
        try:
            operations = json.loads(text)
        except ValueError:
            raise Refused("body is not JSON")
        if json.dumps(operations, separators=(",", ":"), ensure_ascii=False) != text:
            raise Refused("body is not compact JSON")
        if not isinstance(operations, list):
            raise Refused("body is not an operation list")
        results = []
        for operation in operations:
            action = operation.get("action") if isinstance(operation, dict) else None
            if action == "create":
                results.append(run_create(operation))
                continue
            if action == "update":
                results.append(run_update(operation))
                continue
            if action != "query" or sorted(operation.keys()) != ["action", "expression"]:
                raise Refused("unknown operation %r" % (operation,))
            results.append(run_query(operation["expression"]))
        return 200, results, {}
    if path == "/component/getPutMetadata":
        if method != "GET":
            raise Refused("getPutMetadata takes a GET")
        exact_keys(query_pairs, ["username", "apiKey", "fileSize", "fileName", "checksum"])
        user_by_query(query)
        upload = "%032x" % (len(uploads) + 1)
        component = "C-upload-%d" % (len(uploads) + 1)
        uploads[upload] = {"checksum": query["checksum"], "componentId": component,
                           "signature": "sig-" + upload, "urlSignature": "url-sig-" + upload}
        return 200, {"componentId": component,
                     "url": "http://127.0.0.1:%d/upload/%s?sig=url-sig-%s" % (storage_port,
                                                                               upload, upload),
                     "headers": {"Content-Type": "application/octet-stream",
                                 "x-storage-signature": "sig-" + upload}}, {}
    # The service's web pages: any other page address answers as its front page does.
    if method == "GET" and not query_pairs and not path.startswith(("/api", "/component", "/user")):
        header = world.get("versionHeader", "ORVANE_VERSION")
        extra = {"Content-Type": "text/html", "Set-Cookie": "session=SECRET-COOKIE; HttpOnly"}
        if header:
            extra[header] = "4.13"
        return 200, b"<html><title>orvane</title></html>", extra
    if path == "/user/api_credentials" and method == "GET":
        exact_keys(query_pairs, ["identifier", "redirect_url"])
        if not re.fullmatch(r"orvane-korvalaplay-[A-Za-z0-9]{16}", query["identifier"]):
            raise Refused("identifier %r" % query["identifier"])
        redirect = urlsplit(query["redirect_url"])
        if redirect.scheme != "http" or redirect.hostname not in ("localhost", "127.0.0.1") or \
                redirect.query or not redirect.port:
            raise Refused("redirect_url %r is not a loopback address" % query["redirect_url"])
        page = ('<html><body><form method="post" action="/user/api_credentials/sign_in">'
                '<input name="username"><input name="password" type="password">'
                '<input type="hidden" name="redirect_url" value="%s">'
                '<input type="submit" value="Sign in"></form></body></html>') % \
            html.escape(query["redirect_url"], quote=True)
        return 200, page.encode(), {"Content-Type": "text/html"}
    if path == "/user/api_credentials/sign_in" and method == "POST":
        form = dict(parse_qsl(body.decode("utf-8"), keep_blank_values=True))
        if sorted(form.keys()) != ["password", "redirect_url", "username"]:
            raise Refused("sign-in form fields %s" % sorted(form.keys()))
        for user in world.get("users", []):
            if user["username"] == form["username"] and user.get("password") == form["password"]:
                location = form["redirect_url"] + "?" + urlencode(
                    [("api_user", user["username"]), ("api_key", user["api_key"])])
                return 302, b"", {"Location": location, "Content-Type": "text/html"}
        return 200, b"<html>wrong user name or password</html>", {"Content-Type": "text/html"}
    if path in ("/component/get", "/component/thumbnail"):
        if method != "GET":
            raise Refused("components take a GET")
        if path == "/component/thumbnail":
            exact_keys(query_pairs, ["id", "username", "apiKey", "size"])
            user_by_query(query)
            return 200, PNG, {"Content-Type": "image/png"}
        exact_keys(query_pairs, ["id", "username", "apiKey"])
        user_by_query(query)
        if query["id"] not in world.get("files", {}):
            return 404, {"exception": "NotFound", "content": "no such component"}, {}
        return 302, b"", {"Location": "http://127.0.0.1:%d/files/%s" % (storage_port, query["id"])}
    raise Refused("unknown route %s %s" % (method, path))


def take_fault(method, path, body):
    with lock:
        for fault in faults:
            if fault["method"] in (method, "*") and re.search(fault["path"], path) and \
                    (fault["body"] is None or re.search(fault["body"], body)):
                if fault["count"] > 0:
                    fault["count"] -= 1
                    if fault["count"] == 0:
                        faults.remove(fault)
                return fault
    return None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def handle_any(self):
        split = urlsplit(self.path)
        port = self.server.server_address[1]
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        headers = {k: v for k, v in self.headers.items()}
        query_pairs = parse_qsl(split.query, keep_blank_values=True)
        entry = {"kind": "http", "port": "storage" if port == storage_port else "service",
                 "method": self.command, "path": split.path, "query": split.query,
                 "queryValues": dict(query_pairs), "headers": headers,
                 "body": body.decode("utf-8", "replace") if port != storage_port else
                 "<%d bytes>" % len(body)}
        # Files a redirect points at are storage's own, not checked.
        if port == storage_port and split.path.startswith("/files/") and self.command == "GET":
            path = world.get("files", {}).get(split.path[len("/files/"):])
            data = open(path, "rb").read() if path else b""
            entry.update(status=200 if path else 404, reply="<%d bytes>" % len(data))
            log(entry)
            self.send_response(200 if path else 404)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
            return
        extra = {}
        try:
            with lock:
                status, reply, extra = route(port, self.command, split.path, query_pairs,
                                             headers, body)
        except Refused as refused:
            status, reply = 400, {"exception": "Refused", "content": str(refused)}
            entry["error"] = str(refused)
        fault = take_fault(self.command, split.path, body.decode("utf-8", "replace"))
        if fault:
            entry["fault"] = fault["kind"]
            if fault["kind"] == "drop":
                log(entry)
                self.close_connection = True
                return
            if fault["kind"] == "stall":
                log(entry)
                time.sleep(fault["seconds"])
                self.close_connection = True
                return
            if fault["kind"] == "empty":
                status, reply = 200, b""
            elif fault["kind"].endswith(":empty"):
                status, reply = int(fault["kind"][:-len(":empty")]), b""
            else:
                status, reply = int(fault["kind"]), {"exception": "Fault", "content": "fault"}
            extra = {}
        data = reply if isinstance(reply, bytes) else json.dumps(reply).encode()
        entry["status"] = status
        entry["reply"] = "<%d bytes>" % len(data) if isinstance(reply, bytes) else data.decode()
        log(entry)
        self.send_response(status)
        self.send_header("Content-Type", extra.pop("Content-Type", "application/json"))
        for key, value in extra.items():
            self.send_header(key, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    do_GET = do_POST = do_PUT = handle_any


# ---- the event hub ----

hub = {"loop": None, "sockets": set(), "nosession": False, "sessions": 0}


def hub_log(entry):
    entry["kind"] = "hub"
    log(entry)


async def hub_process_request(path, request_headers):
    from websockets.datastructures import Headers
    split = urlsplit(path)
    if split.path.startswith("/socket.io/1/websocket/"):
        return None
    entry = {"event": "handshake", "path": split.path, "query": split.query}
    query = parse_qsl(split.query, keep_blank_values=True)
    values = dict(query)
    known = any(values.get("api_user") == u["username"] and values.get("api_key") == u["api_key"]
                for u in world.get("users", []))
    if split.path != "/socket.io/1/" or [k for k, _ in query] != ["api_user", "api_key"] or \
            not known:
        entry["error"] = "handshake without a user's credentials"
        hub_log(entry)
        return (HTTPStatus.BAD_REQUEST, Headers(), b"refused")
    with lock:
        hub["sessions"] += 1
        body = b"" if hub["nosession"] else ("sess-%d:60:60:websocket" % hub["sessions"]).encode()
        hub["nosession"] = False
    hub_log(entry)
    return (HTTPStatus.OK, Headers([("Content-Type", "text/plain")]), body)


async def hub_handler(socket, path=None):
    import asyncio
    hub["sockets"].add(socket)
    expected = 1
    hub_log({"event": "connected", "path": path})
    try:
        await socket.send("1::")
        await socket.send("3:::Welcome from the orvane server.")
        async for frame in socket:
            entry = {"event": "frame", "frame": frame}
            match = re.fullmatch(r"(5|2):(\d+)\+::(.*)", frame, re.S)
            if not match or int(match.group(2)) != expected:
                entry["error"] = "frame out of order or unreadable"
                hub_log(entry)
                continue
            expected += 1
            if match.group(1) == "2":
                if match.group(3) != "Hello":
                    entry["error"] = "an unknown heartbeat"
                hub_log(entry)
                continue
            text = match.group(3)
            try:
                message = json.loads(text)
            except ValueError:
                message = None
            if message is None or json.dumps(message, separators=(",", ":"), sort_keys=True,
                                             ensure_ascii=False) != text:
                entry["error"] = "an event that is not compact JSON with sorted keys"
                hub_log(entry)
                continue
            event = (message.get("args") or [{}])[0]
            entry["event"] = event.get("topic")
            entry["id"] = event.get("id")
            hub_log(entry)
            if event.get("topic") != "orvane.location.request-resolve":
                continue
            answer = world.get("resolve", {}).get(event["data"]["componentId"], {"none": True})
            if answer.get("none"):
                continue
            event_id = event["id"]
            if answer.get("other"):
                event_id = "{00000000-0000-0000-0000-000000000000}_" + event_id.split("_")[-1]
            reply = "5:::" + json.dumps({"name": "orvane.event", "args": [
                {"inReplyToEvent": event_id, "data": {"path": answer["path"]}}]})

            async def later(delay, text):
                await asyncio.sleep(delay)
                try:
                    await socket.send(text)
                except Exception:
                    pass
            asyncio.ensure_future(later(answer.get("late", 0), reply))
    except Exception:
        pass
    finally:
        hub["sockets"].discard(socket)
        hub_log({"event": "closed"})


def start_hub(cert, key):
    import asyncio
    import ssl
    import websockets
    ready = threading.Event()
    port = {}

    def run():
        loop = asyncio.new_event_loop()
        asyncio.set_event_loop(loop)
        hub["loop"] = loop
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server = loop.run_until_complete(websockets.serve(
            hub_handler, "127.0.0.1", 0, ssl=context, process_request=hub_process_request))
        port["n"] = server.sockets[0].getsockname()[1]
        ready.set()
        loop.run_forever()
    threading.Thread(target=run, daemon=True).start()
    ready.wait()
    return port["n"]


def hub_command(words):
    import asyncio
    if words[1:] == ["nosession"]:
        with lock:
            hub["nosession"] = True
    if words[1:] == ["disconnect"] and hub["loop"]:
        async def send_all():
            for socket in list(hub["sockets"]):
                await socket.send("0::")
        asyncio.run_coroutine_threadsafe(send_all(), hub["loop"]).result(5)


def command(line):
    words = line.split()
    if words and words[0] == "hub":
        hub_command(words)
    if words and words[0] == "entities":
        with lock:
            world["entities"] = json.loads(line[len("entities"):])
    if words and words[0] == "fault" and len(words) >= 4:
        fault = {"method": words[1], "path": words[2], "kind": words[3], "count": 1,
                 "seconds": 120, "body": None}
        for word in words[4:]:
            if word.startswith("count="):
                fault["count"] = int(word[6:])
            if word.startswith("body="):
                fault["body"] = word[5:]
        with lock:
            faults.append(fault)
    log({"kind": "command", "line": line, "done": True})


def main():
    global transcript, world, storage_port
    parser = argparse.ArgumentParser()
    parser.add_argument("--world", required=True)
    parser.add_argument("--transcript", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    with open(args.world) as f:
        world = json.load(f)
    transcript = open(args.transcript, "a")
    service = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    storage = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    storage_port = storage.server_address[1]
    for server in (service, storage):
        server.daemon_threads = True
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORT %d" % service.server_address[1], flush=True)
    print("STORAGE %d" % storage_port, flush=True)
    if args.cert and args.key:
        print("HUB %d" % start_hub(args.cert, args.key), flush=True)
    for line in sys.stdin:
        line = line.strip()
        if line:
            command(line)


if __name__ == "__main__":
    main()
