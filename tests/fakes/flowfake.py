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
  "issuedTokens": ["..."]                       tokens issued before the fake started (the
                                                desktop app's own sign-in)
  a text "$SITE" in an entity stands for the site's own "https://127.0.0.1:PORT"
  "images": {"name.png": [r, g, b]}             pictures served at "/images/NAME" (a signed
                                                query is allowed), 64 x 36 of one colour
  "attachments": {"<id>": [r, g, b]}            "/file_serve/attachment/<id>", only with the
                                                "_session_id" cookie "/auth/renew" set;
                                                "refused" in place of the colour answers 403
                                                (a file the session may not see)
  "movies": {"name.mp4": {"first"?, "frames"?, "colour"?}}  version media (see below)
  "movieLinkSeconds": n                         how long a signed movie link holds (3600)

Version media: each movie of "movies" is made with the ffmpeg command line (H.264, 24 fps,
320 x 180, one colour, default [32, 48, 64]), each frame showing its Flow frame number as large
white text: "first" (default 993) on the movie's first frame, "frames" frames (default 116).
They are made once per run into "--media-cache DIR" (else the fake's own folder), in a folder
named by the command's hash and renamed whole, so fakes started at once share them. A text
"$MOVIE:name.mp4" in an entity reads as a signed link to it,
"https://127.0.0.1:PORT/media/name.mp4?Expires=T&Signature=S"; GET and HEAD there answer the
bytes (a "Range: bytes=A-B" request 206 with "Content-Range"), a link signed by anyone else or
past its time 403. The command "expire links" turns every link issued so far stale.

Every request is checked: "POST /api3/json", "Content-Type: application/json", no cookie, a
raw body equal to its compact, key-sorted re-encoding, a known "method_name", parameters of
that method's exact form, a session token the fake issued, and for "read" one of the client's
queries exactly (type, return fields, conditions in order, sorts). A read answers the world's
entities of its type that meet its conditions (a field an entity lacks reads as null; dotted
paths are plain keys of the entity), in the order of its sorts, one page of them. A request that deviates is
answered 400 and its transcript entry carries "error"; the test fails when any entry does.

Creates, updates and deletes ("create", "update", "delete") are checked field by field in
order against the forms the client sends (CREATES, UPDATES, DELETES) and applied to the world:
a later read sees them.

Image uploads, each step checked field by field in order:
  POST /upload/api_get_upload_link_info  a form: session_token, upload_type "Attachment",
      filename "annot_..." (.FRAME).png, multipart_upload "false"; answers "1", then the
      storage address on the second line
  PUT /storage/KEY?X-Signature=...  "Content-Type: image/png" and "Content-Disposition:
      attachment; filename=NAME"; the PNG is kept as "uploads/NAME" beside the transcript
  POST /upload/api_link_file  a form: session_token, entity_type "Note", entity_id,
      upload_link_info exactly as step one answered; the stored file becomes an Attachment of
      the Note (its "attachments", "attachment_links")

Other routes: GET "/auth/renew" issues a token as a Secure "_session_id" cookie and sends the
browser on to "/auth/landing" (a page saying it is signed in), as the site's web sign-in ends;
"/favicon.ico", which a web browser asks of every site, is answered 404 as a plain miss.

Commands on stdin, one a line:
  fault METHOD MODE [count=N]   the next N (default 1) calls of METHOD are answered by MODE:
                                "drop" (the connection closes after the headers), "stall" (no answer
                                until the client gives up), "nonjson" (an HTML page) or
                                "exception" (an error object) or "delay" (the answer 1.5 s late)
  fault STEP MODE [count=N]     likewise for an upload step ("upload_link_info", "upload_put",
                                "upload_link_file"): "0" (the answer "0"), "201" (status 201)
                                or "nothing" (the connection closes after the headers); a
                                faulted step changes nothing
  expire links                  every signed movie link issued so far answers 403
Each request (method, path, headers, body, answer status) goes to the transcript as one JSON
line; so does every fault served.
"""
import argparse
import hashlib
import hmac
import json
import os
import re
import secrets
import shutil
import subprocess
import tempfile
import urllib.parse
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

world = {}
transcript = None
site_address = ""
lock = threading.RLock()
tokens = set()
faults = []  # [method, mode, remaining]

# The reads the client makes: type, return fields, the filter's form and the sorts. In a filter
# form a value may be "$int", "$text", "$bool", "$entity" or "$null" for a value of that kind;
# None means no "filters" member, likewise for "sorts". A condition form ending in "?" may be
# left out (only at the end of its group); "$media" stands for the "or" group of the media
# conditions (the three uploaded movies, then any number of custom fields).
ANY_AND = {"conditions": [], "logical_operator": "and"}


def cond(path, relation, value):
    return {"path": path, "relation": relation, "values": [value]}


def optional(form):
    return dict(form, optional=True)


def and_group(*conditions):
    return {"conditions": list(conditions), "logical_operator": "and"}


def asc(field):
    return [{"direction": "asc", "field_name": field}]


def desc(field):
    return [{"direction": "desc", "field_name": field}]


VERSION_FIELDS = ["cached_display_name", "image", "entity", "project", "view_by_current_user",
                  "created_at", "created_by", "created_by.HumanUser.image", "user",
                  "description", "sg_task", "sg_status_list"]
QUERIES = [
    {"name": "people", "type": "HumanUser", "return_fields": ["name", "sg_status_list"],
     "filters": ANY_AND, "sorts": asc("name"), "per_page": 200},
    {"name": "groups", "type": "Group", "return_fields": ["code"],
     "filters": ANY_AND, "sorts": asc("code"), "per_page": 200},
    {"name": "projects", "type": "Project", "return_fields": ["cached_display_name", "image"],
     "filters": and_group(cond("archived", "is", False), cond("is_template", "is", False),
                          cond("name", "is_not", "Template Project"),
                          optional(cond("cached_display_name", "contains", "$text"))),
     "sorts": asc("cached_display_name")},
    {"name": "playlists", "type": "Playlist",
     "return_fields": ["cached_display_name", "project", "versions", "updated_at", "updated_by"],
     "filters": and_group(cond("project", "is", "$entity"),
                          optional(cond("cached_display_name", "contains", "$text"))),
     "sorts": asc("cached_display_name")},
    {"name": "sequences", "type": "Sequence",
     "return_fields": ["image", "code", "project", "description", "shots"],
     "filters": and_group(cond("project", "is", "$entity"),
                          optional(cond("code", "contains", "$text"))),
     "sorts": asc("code")},
    {"name": "shots", "type": "Shot",
     "return_fields": ["image", "code", "sg_cut_in", "sg_cut_out", "sg_cut_order"],
     "filters": and_group(cond("project", "is", "$entity"),
                          cond("sg_sequence.Sequence.id", "is", "$int"),
                          optional(cond("code", "contains", "$text"))),
     "sorts": None},
    {"name": "shot versions", "type": "Version", "return_fields": ["id", "code", "created_at"],
     "filters": and_group(cond("project", "is", "$entity"), cond("entity", "is", "$entity")),
     "sorts": desc("id")},
    {"name": "playlist versions", "type": "Version", "return_fields": VERSION_FIELDS,
     "filters": and_group(cond("project", "is", "$entity"), cond("playlists", "is", "$entity"),
                          "$media", optional(cond("cached_display_name", "contains", "$text"))),
     "sorts": asc("playlists.PlaylistVersionConnection.sg_sort_order")},
    {"name": "versions", "type": "Version", "return_fields": VERSION_FIELDS,
     "filters": and_group(cond("project", "is", "$entity"),
                          optional(cond("entity", "is", "$entity")), "$media",
                          optional(cond("entity", "is", "$entity")),
                          optional(cond("id", "is_not", "$int")),
                          optional(cond("cached_display_name", "contains", "$text"))),
     "sorts": desc("created_at")},
    {"name": "version", "type": "Version",
     "return_fields": ["cached_display_name", "image", "entity", "project",
                       "view_by_current_user", "created_at", "created_by",
                       "created_by.HumanUser.image", "user", "sg_status_list", "description",
                       "sg_task"],
     "filters": and_group(cond("id", "is", "$int")), "sorts": desc("created_at"),
     "per_page": 200},
    {"name": "add version", "type": "Version",
     "return_fields_tail": ["project", "cached_display_name", "image", "sg_first_frame"],
     "filters": and_group(cond("id", "is", "$int")), "sorts": None, "per_page": 200},
    {"name": "add playlist", "type": "Version",
     "return_fields_tail": ["cached_display_name", "image", "sg_status_list",
                            "viewed_by_current_user", "created_at", "created_by", "user",
                            "sg_task", "sg_first_frame"],
     "filters": and_group(cond("project", "is", "$entity"), cond("playlists", "is", "$entity"),
                          "$media"),
     "sorts": asc("playlists.PlaylistVersionConnection.sg_sort_order"), "per_page": 200},
    {"name": "playlist refresh", "type": "Version", "return_fields": ["entity"],
     "filters": and_group(cond("project", "is", "$entity"), cond("playlists", "is", "$entity"),
                          "$media"),
     "sorts": asc("playlists.PlaylistVersionConnection.sg_sort_order"), "per_page": 200},
    {"name": "link refresh", "type": "Version", "return_fields_any": True,
     "filters": and_group(cond("id", "is", "$int")), "sorts": None, "per_page": 200},
    {"name": "shot cut", "type": "Shot", "return_fields": ["sg_cut_in", "sg_cut_out", "sg_cut_order"],
     "filters": and_group(cond("id", "is", "$int")), "sorts": None, "per_page": 200},
    {"name": "notes", "type": "Note",
     "return_fields": ["content", "created_at", "created_by", "created_by.HumanUser.image",
                       "client_note"],
     "filters": and_group(cond("note_links", "is", "$entity")), "sorts": desc("created_at"),
     "per_page": 200},
    {"name": "attachments", "type": "Attachment",
     "return_fields": ["this_file", "image", "created_at", "created_by",
                       "created_by.HumanUser.image", "attachment_links"],
     "filters": and_group(cond("attachment_links.Note.note_links", "is", "$entity")),
     "sorts": asc("created_at"), "per_page": 200},
]
MEDIA = [cond("sg_uploaded_movie.Attachment.id", "is_not", None),
         cond("sg_uploaded_movie_mp4.Attachment.id", "is_not", None),
         cond("sg_uploaded_movie_image.Attachment.id", "is_not", None)]


def media_matches(value):
    if not (isinstance(value, dict) and list(value) == ["conditions", "logical_operator"]
            and value["logical_operator"] == "or"):
        return False
    conditions = value["conditions"]
    if conditions[:3] != MEDIA:
        return False
    return all(form_matches(cond("$text", "is_not", "$null"), c) for c in conditions[3:])


def conditions_match(forms, values):
    """The conditions in order; an optional form may be skipped."""
    if not forms:
        return not values
    form = forms[0]
    if form == "$media":
        return bool(values) and media_matches(values[0]) and conditions_match(forms[1:], values[1:])
    if isinstance(form, dict) and form.get("optional"):
        plain = {k: v for k, v in form.items() if k != "optional"}
        if values and form_matches(plain, values[0]) and conditions_match(forms[1:], values[1:]):
            return True
        return conditions_match(forms[1:], values)
    return bool(values) and form_matches(form, values[0]) and conditions_match(forms[1:], values[1:])


def fields_match(query, fields):
    """The query's return fields, or any media fields followed by its fixed tail."""
    if "return_fields" in query:
        return query["return_fields"] == fields
    if query.get("return_fields_any"):
        return bool(fields) and all(isinstance(f, str) and f for f in fields)
    tail = query["return_fields_tail"]
    return (len(fields) > len(tail) and fields[-len(tail):] == tail
            and all(isinstance(f, str) and f for f in fields[:-len(tail)]))


def filters_match(form, value):
    if form is None or value is None:
        return form is value
    return (isinstance(value, dict) and list(value) == ["conditions", "logical_operator"]
            and value["logical_operator"] == form["logical_operator"]
            and isinstance(value["conditions"], list)
            and conditions_match(form["conditions"], value["conditions"]))


def same_value(field, wanted):
    if isinstance(field, list):
        return any(same_value(item, wanted) for item in field)
    if isinstance(wanted, dict):
        return (isinstance(field, dict) and field.get("id") == wanted.get("id")
                and field.get("type") == wanted.get("type"))
    return field == wanted


def holds(entity, condition):
    """Whether a world entity meets a condition; a field the entity lacks reads as null."""
    if "logical_operator" in condition:
        results = [holds(entity, c) for c in condition["conditions"]]
        return all(results) if condition["logical_operator"] == "and" else any(results)
    field = entity.get(condition["path"])
    wanted = condition["values"][0]
    relation = condition["relation"]
    if relation == "contains":
        return isinstance(field, str) and wanted.lower() in field.lower()
    matched = field is None if wanted is None else same_value(field, wanted)
    return matched if relation == "is" else not matched


def sort_key(field):
    def key(entity):
        value = entity.get(field)
        return (value is None, value if value is not None else 0)
    return key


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


def picture(width, height, colour):
    """A PNG of one colour."""
    import struct
    import zlib
    row = b"\x00" + bytes(colour[:3]) * width
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b""))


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
        if (query["type"] == request["type"] and fields_match(query, request["return_fields"])
                and filters_match(query["filters"], request.get("filters"))
                and form_matches(query["sorts"], request.get("sorts"))
                and (query.get("per_page") in (None, per_page))
                and set(request) <= {"api_return_image_urls", "filters", "paging",
                                     "return_fields", "sorts", "type"}):
            entities = [e for e in world.get("entities", {}).get(request["type"], [])
                        if request.get("filters") is None or holds(e, request["filters"])]
            for sort in reversed(request.get("sorts") or []):
                try:
                    entities = sorted(entities, key=sort_key(sort["field_name"]),
                                      reverse=sort["direction"] == "desc")
                except TypeError:
                    pass
            count = len(entities)
            pages = (count + per_page - 1) // per_page
            chosen = entities[(page - 1) * per_page:page * per_page]
            fields = request["return_fields"]
            out = [dict({"id": e["id"], "type": request["type"]},
                        **{f: e[f] for f in fields if f in e}) for e in chosen]
            # "$SITE" in a text stands for this site's own address.
            out = json.loads(sign_movies(json.dumps(out).replace("$SITE", site_address)))
            return {"results": {"entities": out, "paging_info": {
                "current_page": page, "page_count": pages, "entity_count": count,
                "entities_per_page": per_page}}}
    raise Refused("read of no known query: " + canonical(request))


METHODS = {"info": info, "get_session_token": get_session_token,
           "schema_field_read": schema_field_read, "read": read}


# ---- Changes and image uploads ------------------------------------------------------------
# The changes the client makes, field by field in order: per type the create's fields, the
# update's field lists and whether a delete is allowed. A name ending in "?" may be left out
# (only at the end). Each change is applied to the world, so a later read sees it.
ENTITY_LIST = "$entities"
CREATES = {"Note": [("subject", "$text"), ("content", "$text"), ("project", "$entity"),
                    ("note_links", ENTITY_LIST), ("addressings_to?", ENTITY_LIST)]}
UPDATES = {"Note": [[("subject", "$text"), ("content", "$text"), ("attachments", ENTITY_LIST),
                     ("project", "$entity"), ("note_links", ENTITY_LIST),
                     ("addressings_to?", ENTITY_LIST)]],
           "Version": [[("sg_status_list", "$status")]]}
DELETES = {"Note"}
UPLOAD_NAME = re.compile(r"^annot_\d+[0-9a-f-]{36}(\.\d+)?\.png$")
uploads = {}  # storage key -> {"filename", "info", "stored", "linked"}
upload_dir = ""


# What the site fills in itself for what the client makes.
MADE_BY = {"id": 1, "name": "Flow script", "type": "ApiUser"}


def now_text():
    return time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime())


def made(entity_id):
    return {"id": entity_id, "created_at": now_text(), "created_by": MADE_BY,
            "created_by.HumanUser.image": None}


def change_fields(forms, fields):
    """The fields of a change as {name: value} when they follow one of the forms exactly."""
    if not isinstance(fields, list):
        raise Refused("fields must be a list")
    for form in forms:
        required = [f for f in form if not f[0].endswith("?")]
        if not (len(required) <= len(fields) <= len(form)):
            continue
        values = {}
        for (name, kind), field in zip(form, fields):
            if not (isinstance(field, dict) and list(field) == ["field_name", "value"]
                    and field["field_name"] == name.rstrip("?")):
                break
            value = field["value"]
            if kind == ENTITY_LIST:
                if not (isinstance(value, list)
                        and all(value_matches("$entity", v) for v in value)):
                    raise Refused("%s must be a list of {id, type}" % field["field_name"])
                if name.endswith("?") and not value:
                    raise Refused("an empty %s is never sent" % field["field_name"])
            elif kind == "$status":
                if value not in world.get("statuses", {}):
                    raise Refused("unknown status %r" % value)
            elif not value_matches(kind, value):
                raise Refused("%s is not %s" % (field["field_name"], kind))
            values[field["field_name"]] = value
        else:
            return values
    raise Refused("fields of no known form: %s" % [f.get("field_name") for f in fields
                                                    if isinstance(f, dict)])


def find_entity(kind, entity_id):
    for entity in world.setdefault("entities", {}).setdefault(kind, []):
        if entity.get("id") == entity_id:
            return entity
    raise Answer(error(104, "%s %s not found" % (kind, entity_id)))


def create(params):
    request = check_token(params)
    if list(request) != ["fields", "return_fields", "type"]:
        raise Refused("create must hold fields, return_fields and type")
    kind = request["type"]
    if kind not in CREATES or request["return_fields"] != ["id"]:
        raise Refused("create of no known form")
    values = change_fields([CREATES[kind]], request["fields"])
    with lock:
        entities = world.setdefault("entities", {}).setdefault(kind, [])
        entity_id = max([e["id"] for e in entities] + [1000]) + 1
        entity = dict(made(entity_id), client_note=False, **values)
        entities.append(entity)
    return {"results": dict({"id": entity_id, "type": kind}, **values)}


def update(params):
    request = check_token(params)
    if list(request) != ["fields", "id", "type"] or not value_matches("$int", request["id"]):
        raise Refused("update must hold fields, an int id and type")
    kind = request["type"]
    if kind not in UPDATES:
        raise Refused("update of no known type")
    values = change_fields(UPDATES[kind], request["fields"])
    with lock:
        entity = find_entity(kind, request["id"])
        entity.update(values)
    return {"results": dict({"id": request["id"], "type": kind}, **values)}


def delete(params):
    request = check_token(params)
    if list(request) != ["id", "type"] or not value_matches("$int", request["id"]):
        raise Refused("delete must hold an int id and type")
    if request["type"] not in DELETES:
        raise Refused("delete of no known type")
    with lock:
        entity = find_entity(request["type"], request["id"])
        world["entities"][request["type"]].remove(entity)
    return {"results": True}


METHODS.update({"create": create, "update": update, "delete": delete})


def form_fields(handler, raw, names):
    """The form's fields in order, exactly the names given, fully percent-encoded."""
    if handler.headers.get("Content-Type") != "application/x-www-form-urlencoded":
        raise Refused("Content-Type must be application/x-www-form-urlencoded")
    if handler.headers.get("Cookie") is not None:
        raise Refused("a cookie was sent")
    text = raw.decode("ascii")
    pairs = [part.split("=", 1) for part in text.split("&")]
    if any(len(pair) != 2 for pair in pairs):
        raise Refused("form part without =")
    fields = [(urllib.parse.unquote(n, errors="strict"), urllib.parse.unquote(v, errors="strict"))
              for n, v in pairs]
    again = "&".join(urllib.parse.quote(n, safe="") + "=" + urllib.parse.quote(v, safe="")
                     for n, v in fields)
    if again != text:
        raise Refused("form is not fully percent-encoded")
    if [n for n, _ in fields] != names:
        raise Refused("form fields %s, not %s" % ([n for n, _ in fields], names))
    values = dict(fields)
    if values["session_token"] not in tokens:
        raise Refused("session token not issued")
    return fields, values


def upload_post(handler, raw, entry):
    """POST /upload/api_get_upload_link_info and /upload/api_link_file."""
    step = {"/upload/api_get_upload_link_info": "upload_link_info",
            "/upload/api_link_file": "upload_link_file"}.get(handler.path)
    try:
        if step is None:
            raise Refused("unknown upload path")
        entry["upload"] = step
        if step == "upload_link_info":
            fields, values = form_fields(handler, raw, ["session_token", "upload_type",
                                                        "filename", "multipart_upload"])
            if values["upload_type"] != "Attachment":
                raise Refused("upload_type must be Attachment")
            if not UPLOAD_NAME.match(values["filename"]):
                raise Refused("file name of no known form: " + values["filename"])
            if values["multipart_upload"] != "false":
                raise Refused("multipart_upload must be false")
            key = secrets.token_hex(8)
            info = "1\n%s/storage/%s?X-Signature=%s" % (site_address, key, secrets.token_hex(8))
            fault = take_fault(step)
            if fault not in ("0", "nothing"):
                with lock:
                    uploads[key] = {"filename": values["filename"], "info": info,
                                    "stored": None, "linked": False}
            body = info
            entry["answer"] = info
        else:
            fields, values = form_fields(handler, raw, ["session_token", "entity_type",
                                                        "entity_id", "upload_link_info"])
            if values["entity_type"] != "Note":
                raise Refused("entity_type must be Note")
            with lock:
                found = [(k, u) for k, u in uploads.items() if u["info"] == values["upload_link_info"]]
                if not found:
                    raise Refused("upload_link_info is not one the site sent")
                key, upload = found[0]
                if upload["stored"] is None or upload["linked"]:
                    raise Refused("nothing stored to link, or linked already")
                if not values["entity_id"].isdigit():
                    raise Refused("entity_id must be decimal")
                note = find_entity("Note", int(values["entity_id"]))
                fault = take_fault(step)
            if fault is None:
                with lock:
                    attachments = world["entities"].setdefault("Attachment", [])
                    attachment_id = max([a["id"] for a in attachments] + [5000]) + 1
                    link = {"id": note["id"], "type": "Note"}
                    attachments.append(dict(made(attachment_id), **{
                        "this_file": {"name": upload["filename"], "link_type": "upload",
                                      "url": "$SITE/file_serve/attachment/%d" % attachment_id},
                        "image": None, "attachment_links": [link],
                        "attachment_links.Note.note_links": note.get("note_links", [])}))
                    note["attachments"] = note.get("attachments", []) + [
                        {"id": attachment_id, "type": "Attachment"}]
                    upload["linked"] = True
                    entry["attachment"] = attachment_id
            body = "1"
        entry["fields"] = fields
    except Answer as answer:
        upload_answer(handler, entry, 200, json.dumps(answer.payload))
        return
    except (Refused, UnicodeDecodeError) as refused:
        entry["error"] = str(refused)
        handler.send_bytes(400, "text/plain", str(refused).encode(), entry)
        return
    upload_answer(handler, entry, 200, body, fault)


def storage_put(handler):
    """PUT <storage>: the image of an upload link, kept for the test."""
    length = int(handler.headers.get("Content-Length", "0"))
    raw = handler.rfile.read(length)
    path, _, query = handler.path.partition("?")
    entry = {"method": "PUT", "path": path, "upload": "upload_put",
             "headers": {k: v for k, v in handler.headers.items()}}
    try:
        key = path[len("/storage/"):] if path.startswith("/storage/") else None
        with lock:
            upload = uploads.get(key)
        if upload is None or not upload["info"].endswith(handler.path):
            raise Refused("no such storage link")
        if handler.headers.get("Content-Type") != "image/png":
            raise Refused("Content-Type must be image/png")
        wanted = 'attachment; filename="%s"' % upload["filename"]
        if handler.headers.get("Content-Disposition") != wanted:
            raise Refused("Content-Disposition must be " + wanted)
        if handler.headers.get("Cookie") is not None:
            raise Refused("a cookie was sent")
        if not raw.startswith(b"\x89PNG\r\n\x1a\n"):
            raise Refused("the body is no PNG")
    except Refused as refused:
        entry["error"] = str(refused)
        handler.send_bytes(400, "text/plain", str(refused).encode(), entry)
        return
    fault = take_fault("upload_put")
    if fault is None or fault == "0":
        stored = os.path.join(upload_dir, upload["filename"])
        with open(stored, "wb") as f:
            f.write(raw)
        with lock:
            upload["stored"] = stored
        entry["stored"] = stored
    upload_answer(handler, entry, 200, "", fault)


def upload_answer(handler, entry, status, body, fault=None):
    """The answer of an upload step, or the step's planned fault: "0" (a refusal), 201 or
    nothing (the connection closes after the headers). A faulted step changes nothing."""
    if fault:
        entry["fault"] = fault
    if fault == "0":
        body = "0\nupload refused"
    elif fault == "201":
        status = 201
    elif fault == "nothing":
        entry["status"] = 0
        log(entry)
        handler.send_response(200)
        handler.send_header("Content-Type", "text/plain")
        handler.send_header("Content-Length", "100")
        handler.end_headers()
        handler.wfile.flush()
        handler.close_connection = True
        handler.connection.shutdown(2)
        return
    handler.send_bytes(status, "text/plain", body.encode(), entry)


# ---- Version media ----------------------------------------------------------------------------
# Movies made by ffmpeg that show their Flow frame number, served at signed links with byte
# ranges, as the site's storage serves a Version's uploaded movie.
media_files = {}  # name -> path of the made movie
link_secret = [secrets.token_bytes(16)]
MOVIE_TEXT = re.compile(r"\$MOVIE:([A-Za-z0-9_.-]+)")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def movie_command(name, movie, out):
    first = int(movie.get("first", 993))
    frames = int(movie.get("frames", 116))
    colour = "0x%02x%02x%02x" % tuple(movie.get("colour", [32, 48, 64])[:3])
    font = ("fontfile=%s:" % FONT) if os.path.exists(FONT) else ""
    text = "drawtext=%stext='%%{eif\\:n+%d\\:d}':fontcolor=white:fontsize=96:" \
           "x=(w-text_w)/2:y=(h-text_h)/2" % (font, first)
    return ["ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
            "color=c=%s:size=320x180:rate=24" % colour, "-vf", text, "-frames:v", str(frames),
            "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", "24",
            "-movflags", "+faststart", os.path.join(out, name)]


def make_movies(cache):
    """Makes (or finds in the cache) every movie of the world."""
    for name, movie in world.get("movies", {}).items():
        if not re.fullmatch(r"[A-Za-z0-9_.-]+\.(mp4|mov)", name):
            raise SystemExit("movie name of no known form: " + name)
        command = movie_command(name, movie, "{dir}")
        key = hashlib.sha256(("flow-media 1\n" + "\0".join(command)).encode()).hexdigest()[:24]
        folder = os.path.join(cache, "flow-media-" + key)
        if not os.path.exists(os.path.join(folder, name)):
            os.makedirs(cache, exist_ok=True)
            making = tempfile.mkdtemp(dir=cache, prefix=".making-")
            made = subprocess.run([making if part == "{dir}" else part.replace("{dir}", making)
                                   for part in command], stdin=subprocess.DEVNULL)
            if made.returncode != 0:
                shutil.rmtree(making, ignore_errors=True)
                raise SystemExit("ffmpeg could not make " + name)
            try:
                os.rename(making, folder)
            except OSError:  # another fake renamed its folder first
                shutil.rmtree(making, ignore_errors=True)
        media_files[name] = os.path.join(folder, name)


def link_signature(path, expires):
    return hmac.new(link_secret[0], ("%s\n%d" % (path, expires)).encode(),
                    hashlib.sha256).hexdigest()


def sign_movies(text):
    """Each "$MOVIE:name" in a reply's text as a fresh signed link."""
    def signed(match):
        path = "/media/" + match.group(1)
        expires = int(time.time()) + int(world.get("movieLinkSeconds", 3600))
        return "%s%s?Expires=%d&Signature=%s" % (site_address, path, expires,
                                                 link_signature(path, expires))
    return MOVIE_TEXT.sub(signed, text)


def serve_movie(handler, path, query, entry, head):
    """A GET or HEAD of "/media/NAME": the bytes of a made movie at a signed link."""
    name = path[len("/media/"):]
    params = urllib.parse.parse_qs(query)
    try:
        expires = int(params["Expires"][0])
        signature = params["Signature"][0]
    except (KeyError, ValueError):
        expires, signature = 0, ""
    if name not in media_files:
        entry["error"] = "no such movie"
        handler.send_bytes(404, "text/plain", b"not found", entry)
        return
    if (not hmac.compare_digest(signature, link_signature(path, expires))
            or expires < time.time()):
        entry["denied"] = "link not signed or stale"
        handler.send_bytes(403, "text/plain", b"AccessDenied", entry)
        return
    with open(media_files[name], "rb") as f:
        data = f.read()
    kind = "video/quicktime" if name.endswith(".mov") else "video/mp4"
    ranged = handler.headers.get("Range")
    headers = [("Accept-Ranges", "bytes")]
    if ranged:
        match = re.fullmatch(r"bytes=(\d*)-(\d*)", ranged.strip())
        if not match or (match.group(1) == "" and match.group(2) == ""):
            entry["error"] = "range of no known form: " + ranged
            handler.send_bytes(416, "text/plain", b"", entry)
            return
        if match.group(1) == "":
            start, end = max(0, len(data) - int(match.group(2))), len(data) - 1
        else:
            start = int(match.group(1))
            end = min(int(match.group(2)), len(data) - 1) if match.group(2) else len(data) - 1
        if start >= len(data) or start > end:
            handler.send_bytes(416, "text/plain", b"", entry,
                               [("Content-Range", "bytes */%d" % len(data))])
            return
        headers.append(("Content-Range", "bytes %d-%d/%d" % (start, end, len(data))))
        handler.send_bytes(206, kind, data[start:end + 1], entry, headers, head)
        return
    handler.send_bytes(200, kind, data, entry, headers, head)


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

    def send_bytes(self, status, kind, body, entry, headers=(), head=False):
        entry["status"] = status
        log(entry)
        self.send_response(status)
        self.send_header("Content-Type", kind)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if not head:
            self.wfile.write(body)

    def do_HEAD(self):
        self.do_GET(head=True)

    def do_GET(self, head=False):
        path, _, query = self.path.partition("?")
        entry = {"method": self.command, "path": path,
                 "headers": {k: v for k, v in self.headers.items()}}
        if path.startswith("/media/"):
            serve_movie(self, path, query, entry, head)
            return
        if path == "/auth/renew":
            token = issue()["session_id"]
            self.send_bytes(302, "text/html", b"", entry, [
                ("Set-Cookie", "_session_id=%s; Path=/; Secure; HttpOnly" % token),
                ("Location", "/auth/landing")])
            return
        if path == "/auth/landing":
            self.send_bytes(200, "text/html", b"<html><body>Signed in</body></html>", entry)
            return
        if path.startswith("/images/"):
            colour = world.get("images", {}).get(path[len("/images/"):])
            if colour is not None:
                self.send_bytes(200, "image/png", picture(64, 36, colour), entry)
                return
        if path.startswith("/file_serve/attachment/"):
            colour = world.get("attachments", {}).get(path.rsplit("/", 1)[1])
            cookie = self.headers.get("Cookie") or ""
            signed = any(part.strip().startswith("_session_id=") and
                         part.strip()[len("_session_id="):] in tokens
                         for part in cookie.split(";"))
            if colour == "refused" and signed:
                self.send_bytes(403, "text/html", b"<html><body>Forbidden</body></html>", entry)
                return
            if colour is not None and signed:
                self.send_bytes(200, "image/png", picture(320, 180, colour), entry)
                return
            if colour is not None:
                self.send_bytes(302, "text/html", b"", entry, [("Location", "/auth/renew")])
                return
        if self.page_extra(path, entry):
            return
        entry["error"] = "no such route"
        self.send_bytes(404, "text/plain", b"not found", entry)

    def page_extra(self, path, entry):
        """What a web browser asks of every site besides the pages: the site has no icon."""
        if path != "/favicon.ico":
            return False
        self.send_bytes(404, "text/plain", b"not found", entry)
        return True

    def do_PUT(self):
        if self.path.startswith("/storage/"):
            storage_put(self)
            return
        self.answer(405, {"error": "method"}, {"method": self.command, "path": self.path,
                                               "error": "only POST /api3/json"})

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        raw = self.rfile.read(length)
        entry = {"method": "POST", "path": self.path,
                 "headers": {k: v for k, v in self.headers.items()},
                 "body": raw.decode("utf-8", "replace")}
        if self.path.startswith("/upload/"):
            upload_post(self, raw, entry)
            return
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
        if fault == "delay":
            time.sleep(1.5)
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
        elif parts == ["expire", "links"]:
            link_secret[0] = secrets.token_bytes(16)
            print("OK", flush=True)


def take_issued_tokens():
    """The tokens another program signed in with before this site started."""
    with lock:
        tokens.update(world.get("issuedTokens", []))


def main():
    global world, transcript, site_address, upload_dir
    parser = argparse.ArgumentParser()
    parser.add_argument("--world", required=True)
    parser.add_argument("--transcript", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--media-cache", default="")
    args = parser.parse_args()
    with open(args.world) as f:
        world = json.load(f)
    take_issued_tokens()
    make_movies(args.media_cache or os.path.dirname(os.path.abspath(args.transcript)))
    transcript = open(args.transcript, "a")
    upload_dir = os.path.join(os.path.dirname(os.path.abspath(args.transcript)), "uploads")
    os.makedirs(upload_dir, exist_ok=True)
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=commands, daemon=True).start()
    site_address = "https://127.0.0.1:%d" % server.server_address[1]
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
