#!/usr/bin/env python3
"""A strict local Flow site for the Flow client's tests: the JSON-RPC endpoint on http.server,
over TLS with the test certificates, on 127.0.0.1.

  flowfake.py --world WORLD.json --transcript FILE --cert CERT --key KEY
      prints "PORT <n>" once listening

The world (JSON) the test writes:
  "site": {"version": [8, 40, 0], "analytics_site_id": "..."?}   what "info" answers
  "scripts": [{"name", "key"}]                  script sign-ins ("get_session_token")
  "users": [{"login", "password", "code"?}]     a user with "code" must send it as "auth_token"
  "statuses": {"code": "Display name"}          the Version "sg_status_list" display values
  "fieldTypes": {"<project id or ''>": {"field": "data type"}}  schema reads per project
  "entities": {"HumanUser": [{...}], "Group": [...], ...}  what reads page through
  "expiredTokens": ["..."]                      tokens the site answers as expired (error 102)

Every request is checked: "POST /api3/json", "Content-Type: application/json", no cookie, a
raw body equal to its compact, key-sorted re-encoding, a known "method_name", parameters of
that method's exact form, a session token the fake issued, and for "read" one of the client's
queries exactly (type, return fields, conditions in order, sorts). A request that deviates is
answered 400 and its transcript entry carries "error"; the test fails when any entry does.

Commands on stdin, one a line:
  fault METHOD MODE [count=N]   the next N (default 1) calls of METHOD are answered by MODE:
                                "drop" (the connection closes after the headers), "stall" (no answer
                                until the client gives up), "nonjson" (an HTML page) or
                                "exception" (an error object)
Each request (method, path, headers, body, answer status) goes to the transcript as one JSON
line; so does every fault served.
"""
import argparse
import json
import secrets
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

world = {}
transcript = None
lock = threading.RLock()
tokens = set()
faults = []  # [method, mode, remaining]

# The reads the client makes: type, return fields, the filter's form and the sorts. In a filter
# form a value may be "$int", "$text", "$bool", "$entity" or "$null" for a value of that kind;
# None means no "filters" member, likewise for "sorts".
ANY_AND = {"conditions": [], "logical_operator": "and"}
QUERIES = [
    {"name": "people", "type": "HumanUser", "return_fields": ["name", "sg_status_list"],
     "filters": ANY_AND, "sorts": [{"direction": "asc", "field_name": "name"}],
     "per_page": 200},
    {"name": "groups", "type": "Group", "return_fields": ["code"],
     "filters": ANY_AND, "sorts": [{"direction": "asc", "field_name": "code"}],
     "per_page": 200},
]


class Refused(Exception):
    pass


class Answer(Exception):
    """The site's own error answer (not a fault of the client)."""

    def __init__(self, payload):
        super().__init__()
        self.payload = payload


def log(entry):
    with lock:
        transcript.write(json.dumps(entry) + "\n")
        transcript.flush()


def canonical(value):
    return json.dumps(value, separators=(",", ":"), sort_keys=True, ensure_ascii=False)


def take_fault(method):
    with lock:
        for fault in faults:
            if fault[0] == method and fault[2] > 0:
                fault[2] -= 1
                return fault[1]
    return None


def value_matches(form, value):
    if form == "$int":
        return isinstance(value, int) and not isinstance(value, bool)
    if form == "$text":
        return isinstance(value, str)
    if form == "$bool":
        return isinstance(value, bool)
    if form == "$null":
        return value is None
    if form == "$entity":
        return (isinstance(value, dict) and sorted(value) == ["id", "type"]
                and isinstance(value["id"], int) and isinstance(value["type"], str))
    return form == value


def form_matches(form, value):
    if isinstance(form, str) and form.startswith("$"):
        return value_matches(form, value)
    if isinstance(form, dict):
        return (isinstance(value, dict) and list(form) == list(value)
                and all(form_matches(form[k], value[k]) for k in form))
    if isinstance(form, list):
        return (isinstance(value, list) and len(form) == len(value)
                and all(form_matches(f, v) for f, v in zip(form, value)))
    return form == value and type(form) is type(value)


def check_token(params):
    if len(params) != 2 or not isinstance(params[0], dict) or list(params[0]) != ["session_token"]:
        raise Refused("credentials object must hold exactly session_token")
    if params[0]["session_token"] in world.get("expiredTokens", []):
        raise Answer(error(102, "session expired"))
    if params[0]["session_token"] not in tokens:
        raise Refused("session token not issued")
    if not isinstance(params[1], dict):
        raise Refused("second parameter must be an object")
    return params[1]


def error(code, message):
    return {"exception": True, "error_code": code, "message": message}


def info(params):
    if params != []:
        raise Refused("info takes no parameters")
    site = world.get("site", {})
    return {k: v for k, v in site.items() if k in ("version", "analytics_site_id", "s3_uploads_enabled")}


def get_session_token(params):
    if len(params) != 1 or not isinstance(params[0], dict):
        raise Refused("get_session_token takes one object")
    login = params[0]
    keys = list(login)
    if keys == ["script_key", "script_name"]:
        for script in world.get("scripts", []):
            if script["name"] == login["script_name"] and script["key"] == login["script_key"]:
                return issue()
        return error(102, "Can't authenticate script")
    if keys in (["user_login", "user_password"], ["auth_token", "user_login", "user_password"]):
        if "auth_token" in login and login["auth_token"] == "":
            raise Refused("an empty auth_token is never sent")
        for user in world.get("users", []):
            if user["login"] == login["user_login"] and user["password"] == login["user_password"]:
                code = user.get("code")
                if code and login.get("auth_token") != code:
                    return error(106, "Two factor authentication required")
                return issue()
        return error(102, "Can't authenticate user")
    raise Refused("get_session_token parameters of no known form: %s" % keys)


def issue():
    token = secrets.token_hex(16)
    with lock:
        tokens.add(token)
    return {"session_id": token}


def schema_field_read(params):
    request = check_token(params)
    if list(request) not in (["field_name", "type"], ["field_name", "project", "type"]):
        raise Refused("schema_field_read of no known form")
    project = request.get("project")
    if project is not None and (list(project) != ["id", "type"] or project["type"] != "Project"
                                or not isinstance(project["id"], int)):
        raise Refused("schema project must be {id, type: Project}")
    field = request["field_name"]
    if request["type"] == "Version" and field == "sg_status_list" and project is None:
        return {"results": {"sg_status_list": {"properties": {"display_values": {
            "value": world.get("statuses", {})}}}}}
    key = "" if project is None else str(project["id"])
    kind = world.get("fieldTypes", {}).get(key, {}).get(field)
    if kind is None:
        return error(103, "field not found")
    return {"results": {field: {"data_type": {"value": kind, "editable": False}}}}


def read(params):
    request = check_token(params)
    for key in ("api_return_image_urls", "paging", "return_fields", "type"):
        if key not in request:
            raise Refused("read without " + key)
    if request["api_return_image_urls"] is not True:
        raise Refused("api_return_image_urls must be true")
    paging = request["paging"]
    if list(paging) != ["current_page", "entities_per_page"]:
        raise Refused("paging must hold current_page and entities_per_page")
    page, per_page = paging["current_page"], paging["entities_per_page"]
    if not (isinstance(page, int) and isinstance(per_page, int) and page >= 1 and per_page >= 1):
        raise Refused("paging out of range")
    for query in QUERIES:
        if (query["type"] == request["type"] and query["return_fields"] == request["return_fields"]
                and form_matches(query["filters"], request.get("filters"))
                and form_matches(query["sorts"], request.get("sorts"))
                and (query.get("per_page") in (None, per_page))
                and set(request) <= {"api_return_image_urls", "filters", "paging",
                                     "return_fields", "sorts", "type"}):
            entities = world.get("entities", {}).get(request["type"], [])
            count = len(entities)
            pages = (count + per_page - 1) // per_page
            chosen = entities[(page - 1) * per_page:page * per_page]
            fields = request["return_fields"]
            out = [dict({"id": e["id"], "type": request["type"]},
                        **{f: e[f] for f in fields if f in e}) for e in chosen]
            return {"results": {"entities": out, "paging_info": {
                "current_page": page, "page_count": pages, "entity_count": count,
                "entities_per_page": per_page}}}
    raise Refused("read of no known query: " + canonical(request))


METHODS = {"info": info, "get_session_token": get_session_token,
           "schema_field_read": schema_field_read, "read": read}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, payload, entry):
        body = payload if isinstance(payload, bytes) else json.dumps(payload, separators=(",", ":")).encode()
        entry["status"] = status
        log(entry)
        self.send_response(status)
        self.send_header("Content-Type", "text/html" if isinstance(payload, bytes) else "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.refuse_method()

    def do_PUT(self):
        self.refuse_method()

    def refuse_method(self):
        self.answer(405, {"error": "method"}, {"method": self.command, "path": self.path,
                                               "error": "only POST /api3/json"})

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        raw = self.rfile.read(length)
        entry = {"method": "POST", "path": self.path,
                 "headers": {k: v for k, v in self.headers.items()},
                 "body": raw.decode("utf-8", "replace")}
        try:
            if self.path != "/api3/json":
                raise Refused("unknown path")
            if self.headers.get("Content-Type") != "application/json":
                raise Refused("Content-Type must be application/json")
            if self.headers.get("Cookie") is not None:
                raise Refused("a cookie was sent")
            body = json.loads(raw.decode("utf-8"))
            if canonical(body).encode("utf-8") != raw:
                raise Refused("body is not compact, key-sorted JSON")
            if list(body) != ["method_name", "params"] or not isinstance(body["params"], list):
                raise Refused("envelope must be method_name and params")
            method = body["method_name"]
            if method not in METHODS:
                raise Refused("unknown method " + str(method))
            entry["rpc"] = method
            reply = METHODS[method](body["params"])
        except Answer as answer:
            reply = answer.payload
        except Refused as refused:
            entry["error"] = str(refused)
            self.answer(400, {"exception": True, "message": str(refused)}, entry)
            return
        except (ValueError, UnicodeDecodeError) as bad:
            entry["error"] = "not JSON: %s" % bad
            self.answer(400, {"exception": True}, entry)
            return
        fault = take_fault(method)
        if fault:
            entry["fault"] = fault
        if fault == "drop":
            # Headers, then the connection closes before any of the body: a reply that ends
            # with nothing (a bare close would be sent again by the client's network layer).
            entry["status"] = 0
            log(entry)
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(2)
            return
        if fault == "stall":
            entry["status"] = 0
            log(entry)
            time.sleep(120)
            return
        if fault == "nonjson":
            self.answer(200, b"<html><body>Service Unavailable</body></html>", entry)
            return
        if fault == "exception":
            self.answer(200, error(500, "fault"), entry)
            return
        self.answer(200, reply, entry)


def commands():
    for line in sys.stdin:
        parts = line.split()
        if len(parts) >= 3 and parts[0] == "fault":
            count = 1
            for part in parts[3:]:
                if part.startswith("count="):
                    count = int(part[6:])
            with lock:
                faults.append([parts[1], parts[2], count])
            print("OK", flush=True)


def main():
    global world, transcript
    parser = argparse.ArgumentParser()
    parser.add_argument("--world", required=True)
    parser.add_argument("--transcript", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    args = parser.parse_args()
    with open(args.world) as f:
        world = json.load(f)
    transcript = open(args.transcript, "a")
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=commands, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
