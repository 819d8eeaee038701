#!/usr/bin/env python3
"""A strict local asset service for the asset-service tests: REST on http.server and the
live-update socket on python3-websockets, in one process on 127.0.0.1.

  mirelofake.py --world WORLD.json --transcript FILE [--cert CERT --key KEY] [--https]
      prints "PORT <n>" (REST) and "WSS <n>" (the socket; only with --cert/--key) once listening

The world (JSON) the test gives:
  "accounts": [{"email", "password", "id", "app_id", "token" (the session token issued; a
      random one when absent), "system_domain_id", "first_name", "last_name",
      "domains": [{"system_domain_id", "system_domain_name", "token"?}] (two or more: the
      sign-in answers with the domains to choose from; one: the same with one),
      "topToken" (the sign-in's top-level token when it lists domains),
      "renewToken" (the token a renewal issues)}]; an account's "token" is valid from the start
  "storagePages": [[storage, ...], ...]      one list per page of the storage list
  "customActionPages": [[action, ...], ...]   one list per page of the custom actions
  "files": {"name": "/local/path"}           served at "/files/<name>" (signed links)
  "webAccount": EMAIL                        who signs in on the web sign-in page (the first
                                             account when absent)
  "shares": [{"id", "hash", "object_type", "object_id", "token" (the share token issued),
      "password"? (asked for when present), "emails"? (who may validate a magic link),
      "magic"? (the sign-in answers "Authentication required"), "loginStatus"? (the sign-in's
      refusal), "validationFailed"?, "app_id"? ("APP-S"), "roles"?, "system_domain_id"?
      ("D-1"), "user_id"?, "url"?, "content"? (more of the share record the shared object's
      share read answers), "cluster"? (sent as "x-mirelo-cluster", or as "clusterHeader"
      names it, with the share read, as the service sends it; with the shared playlist's
      items too when "clusterOnItems" is true)}]; the shared content is read with the
      share's token only
  "shareListing": [share row, ...]           the user's share list, in pages of 100 ("%BASE%"
                                             in a text reads as this service's address)
  "thumbnails": {"OBJECT_ID": URL}           the keyframe the searches and playlist lists give
                                             (a path is this service's: "/thumbs/red.png",
                                             green, blue are PNGs served)
  "playlists": {"ID": {"playlist_items": [...], "objects": [...]}}   a shared playlist
  "magicLinksEnabled": bool                  (true)
  "shortLinks": {"CODE": "ADDRESS"}          "/u/CODE/" redirects (302) to ADDRESS
  "silentShortLinks": ["CODE", ...]          "/u/CODE/" never answers
  "roles": [role, ...]                       the current user's roles (an account's own "roles"
                                             first); an account's "photo" goes with the user
                                             (a path is served from this service)
  "settings": {...}                          the system settings, answered as they stand
  "collections": [{"id", "title", "is_root"?, "parent"? (id), "status"? ("ACTIVE"),
                   "contents"? (a shared collection's listing)}, ...]
                                             listed, their contents and ancestors walked
  "tracks": {"ASSET/VERSION": {"transcriptions": [{"id", "language", "text"}],
             "subtitles": [{"id", "language", "closed_captions"?, "text"}]}}
                                             a version's tracks, their texts as WebVTT
  "assets": [{"id", "title", "collections"? [ids], "is_root"?, ...}, ...]
                                             searched page by page, answered as they stand
                                             less "collections"; read one by one (with their
                                             "versions" [{"id", "status"}]); a collection's
                                             contents list its assets with their version's
                                             files and proxies
  "versionFiles": {"ASSET/VERSION": {"files": [...], "proxies": [...]}}
                                             a version's originals and proxies as listed; an
                                             entry's "file" (a "files" name) or literal "url"
                                             is what its signed URL points at, never listed

  "comments": {"ASSET": [segment, ...]}     the asset's comments, 99 a page; created, changed
                                             and deleted by the client's requests
  "commentsWithoutPage": true                comment pages answer without "page"
  "keyframeUploadUrl", "keyframeUploadMethod" what a keyframe's creation answers (by default
                                             "/storage/ID" of this fake and "PUT"); the storage
                                             route refuses the service's headers
  "approvals": {"ASSET": status}             the asset's approval request and its status
  "userPages": [[user, ...], ...]            the user directory, page by page
  "users": [user, ...]                       the users found by id
  "notifications": [notification, ...]       the user's notifications ("READ" once marked)
  "/avatars/red.png" (green, blue)           35 by 35 pictures for avatars

Publishing (the asset, its formats, file sets and files, the upload, the signed link):
  "storageDir": FOLDER                       where uploads to the fake's own storage route land
  "uploadUrls": {"STORAGE_ID": URL}          the "upload_url" a file on that storage gets; the
                                             fake's own "/storage/FILE_ID" when absent
  "s3": {"complete_url", "parts": [{"number", "url"}]}
                                             the multipart URL replies
  "b2": {"upload_file_id", "upload_url", "authorization_token"}
                                             the B2 start, part URL and single-request replies;
                                             with "api" (a b2fake.py address) the fake acts as
                                             the service: the replies lead to its upload routes
                                             and the finish is forwarded to it
  The signed link of a file ("?generate_signed_url=true") is "/files/FILE_ID", which serves
  the bytes uploaded to the storage route. Ids the fake makes: "asset-N", "format-N",
  "version-N", "fileset-N", "file-N".

Every request is checked against the client's rules: method and path of a known route, the
exact query, the headers of its sign-in state (Content-Type "application/json", an "App-ID"
equal to the account's, exactly the one token header the route needs and no other, an
"X-Request-Id" of 32 lower-case hexadecimal digits), and the JSON body's keys in their order
where the client's order is fixed. A request that deviates is answered 400 and its entry in the
transcript carries "error"; the test fails when any entry does.

Commands on stdin, one a line:
  accept-web EMAIL                    the web sign-in's next poll answers 200 for that account
  fault METHOD PATH-REGEX STATUS [delay=MS] [drop] [keep] [garbage] [count=N] [skip=N]
                                      (the regex is searched in PATH, or PATH?QUERY)
                                      the next N (default 1; 0 for ever) matching requests are
                                      answered with STATUS after MS (with the route's own body
                                      when "keep", a body that is no JSON when "garbage"), or
                                      dropped unanswered; the first N
                                      matching requests of "skip" pass untouched
  send REALM OBJECT TEXT              sends TEXT as a frame to the sockets subscribed to OBJECT
  close REALM OBJECT                  closes those sockets
Each request (method, path, query, headers, body, status), handshake and frame goes to the
transcript as one JSON line.
"""
import argparse
import asyncio
import json
import os
import re
import secrets
import ssl
import struct
import sys
import threading
import time
import zlib
import urllib.error
import urllib.request
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl, urlsplit

world = {}
transcript = None
lock = threading.RLock()
sessions = {}  # token -> account
web_accept = []  # accounts whose web sign-in the next poll accepts
web_pages = {}  # sign-in id -> the account that signed in on its page
faults = []
published = {"assets": {}, "formats": {}, "file_sets": {}, "files": {}}
counter = [0]
current_raw = threading.local()
subscribers = {}  # (realm, object) -> set of sockets
loop = None

REQUEST_ID = re.compile(r"^[0-9a-f]{32}$")
TOKEN_HEADERS = ("Auth-Token", "Temp-Auth-Token", "Share-Auth-Token")


def log(entry):
    with lock:
        transcript.write(json.dumps(entry) + "\n")
        transcript.flush()


def account_for(token):
    with lock:
        return sessions.get(token)


def issue(account):
    token = account.get("token") or secrets.token_hex(16)
    with lock:
        sessions[token] = account
    return token


class Refused(Exception):
    pass


def check_headers(headers, need, account=None, temp=None):
    """need: "none" (signed out), "session" (Auth-Token of a signed-in account), "temp"."""
    if headers.get("Content-Type") != "application/json":
        raise Refused("Content-Type must be application/json")
    rid = headers.get("X-Request-Id", "")
    if not REQUEST_ID.match(rid):
        raise Refused("X-Request-Id must be 32 lower-case hexadecimal digits: %r" % rid)
    present = [h for h in TOKEN_HEADERS if headers.get(h) is not None]
    wanted = {"none": [], "session": ["Auth-Token"], "temp": ["Temp-Auth-Token"]}[need]
    if present != wanted:
        raise Refused("token headers %r, the route needs %r" % (present, wanted))
    if need == "session":
        found = account_for(headers.get("Auth-Token"))
        if found is None:
            return None
        if headers.get("App-ID") != found.get("app_id"):
            raise Refused("App-ID %r is not the account's" % headers.get("App-ID"))
        return found
    if need == "temp" and temp is not None and headers.get("Temp-Auth-Token") != temp:
        raise Refused("Temp-Auth-Token is not the domain's token")
    return None


def keys_in_order(body, keys):
    try:
        parsed = json.loads(body or "")
    except ValueError:
        raise Refused("the body is not JSON")
    if not isinstance(parsed, dict) or list(parsed.keys()) != keys:
        raise Refused("body keys %r, expected %r" % (list(parsed) if isinstance(parsed, dict) else parsed, keys))
    return parsed


def account_by_email(email):
    for account in world.get("accounts", []):
        if account.get("email") == email:
            return account
    return None


def session_reply(account):
    return {"app_id": account.get("app_id", ""), "token": issue(account),
            "user_id": account.get("id", ""), "system_domain_id": account.get("system_domain_id", "")}


def page_of(pages, page):
    return {"objects": pages[page - 1] if 1 <= page <= len(pages) else [],
            "page": page, "pages": len(pages)}


def route(method, path, query, headers, body):
    """(status, reply object or text); raises Refused for a request outside the rules."""
    shared = shares_route(method, path, query, headers, body)
    if shared is not None:
        return shared
    if method == "POST" and path == "/API/auth/v1/auth/simple/login/":
        if query:
            raise Refused("no query expected")
        check_headers(headers, "none")
        sent = keys_in_order(body, ["app_name", "email", "password"])
        if sent["app_name"] != "WEB":
            raise Refused("app_name must be WEB")
        account = account_by_email(sent["email"])
        if account is None or account.get("password") != sent["password"]:
            return 401, {"errors": ["Invalid e-mail or password"]}
        domains = account.get("domains")
        if domains:
            top = account.get("topToken") or secrets.token_hex(8)
            with lock:
                account["_domainTokens"] = [d.get("token", top) for d in domains]
            return 200, {"token": top, "auth_system_domains": domains}
        return 200, session_reply(account)
    if method == "POST" and path == "/API/auth/v1/auth/multidomain/login/":
        if query:
            raise Refused("no query expected")
        sent = keys_in_order(body, ["email", "system_domain_id"])
        account = account_by_email(sent["email"])
        if account is None:
            return 401, {"errors": ["Unknown account"]}
        domains = account.get("domains") or []
        chosen = [d for d in domains if d["system_domain_id"] == sent["system_domain_id"]]
        if not chosen:
            return 401, {"errors": ["Unknown domain"]}
        top = account.get("topToken")
        check_headers(headers, "temp", temp=chosen[0].get("token", top))
        granted = dict(account)
        granted["system_domain_id"] = sent["system_domain_id"]
        return 200, session_reply(granted)
    match = re.fullmatch(r"/API/auth/v1/apps/external/auth/([A-Za-z0-9_-]{1,128})/", path)
    if method == "GET" and match:
        if query:
            raise Refused("no query expected")
        check_headers(headers, "none")
        with lock:
            account = web_pages.pop(match.group(1), None)
            if account is None and web_accept:
                account = web_accept.pop(0)
        if account is None:
            return 404, {"detail": "Not found."}
        return 200, {"app_id": account.get("app_id", ""), "token": issue(account)}
    match = re.fullmatch(r"/authenticate/([A-Za-z0-9_-]{1,128})/([^/]*)", path)
    if method == "GET" and match:
        # The web sign-in page, as the user's browser opens it: the user signs in there and
        # the next poll for that id answers with the session.
        if any(headers.get(h) is not None for h in TOKEN_HEADERS + ("App-ID",)):
            raise Refused("the browser sends none of the client's headers")
        accounts = world.get("accounts", [])
        account = account_by_email(world["webAccount"]) if "webAccount" in world else (
            accounts[0] if accounts else None)
        if account is None:
            return 404, "no account"
        with lock:
            web_pages[match.group(1)] = account
        return 200, "<html><body>Signed in to Mirelo.</body></html>"
    if method == "GET" and path == "/API/users/v1/users/current/":
        if query:
            raise Refused("no query expected")
        account = check_headers(headers, "session")
        if account is None:
            return 401, {"detail": "Invalid token."}
        return 200, {"id": account.get("id", ""), "email": account.get("email", ""),
                     "first_name": account.get("first_name", ""),
                     "last_name": account.get("last_name", ""),
                     "system_domain_id": account.get("system_domain_id", ""),
                     **({"photo": (scheme[0] + "://" + headers.get("Host") + account["photo"])
                         if account["photo"].startswith("/") else account["photo"]}
                        if "photo" in account else {})}
    if method == "GET" and path == "/API/users/v1/users/current/roles/":
        if query:
            raise Refused("no query expected")
        account = check_headers(headers, "session")
        if account is None:
            return 401, {"detail": "Invalid token."}
        return 200, {"objects": account.get("roles", world.get("roles", []))}
    if method == "GET" and path == "/API/settings/v1/system/current/" and \
            headers.get("Share-Auth-Token") is None:
        # A signed-in user's read; a share's read is answered below.
        if query:
            raise Refused("no query expected")
        if check_headers(headers, "session") is None:
            return 401, {"detail": "Invalid token."}
        return 200, world.get("settings", {})
    if method == "GET" and world_asset_path(path):
        # The world's own assets are read here; published ones by the publish routes.
        return asset_files_route(path, query, headers)
    # An asset's own keyframes (the note posters) are the comments' routes below.
    if (path.startswith("/API/files/v1/assets/") and "/versions/" not in path and
            not re.fullmatch(r"/API/files/v1/assets/[^/]+/keyframes/([^/]+/)?", path)) or \
            path == "/API/assets/v1/assets/" or (
            method == "POST" and re.fullmatch(r"/API/assets/v1/collections/[^/]*/contents/", path)):
        return publish_route(method, path, query, headers, body)
    if path.startswith("/storage/"):
        answer = storage_route(method, path, query, headers)
        if answer is not None:
            return answer
    if method == "GET" and path.startswith("/API/assets/v1/collections/"):
        return collections_route(path, query, headers)
    if method == "GET" and ("/transcriptions/" in path or "/subtitles/" in path or "/segments/vtt/" in path):
        return tracks_route(path, query, headers)
    if method == "POST" and path == "/API/search/v1/search/":
        return search_route(query, headers, body)
    if method == "PUT" and path == "/API/auth/v1/auth/token/":
        if query:
            raise Refused("no query expected")
        if body:
            raise Refused("the token check has no body")
        account = check_headers(headers, "session")
        if account is None:
            return 401, {"detail": "Invalid token."}
        renewed = dict(account)
        renewed["token"] = account.get("renewToken") or secrets.token_hex(16)
        return 200, session_reply(renewed)
    if method == "GET" and path == "/API/files/v1/storages/":
        match = re.fullmatch(r"per_page=99&page=([1-9][0-9]*)", query)
        if not match:
            raise Refused("query must be per_page=99&page=N")
        if check_headers(headers, "session") is None:
            return 401, {"detail": "Invalid token."}
        return 200, page_of(world.get("storagePages", [[]]), int(match.group(1)))
    if method == "GET" and path == "/API/assets/v1/custom_actions/":
        match = re.fullmatch(r"(?:page=([2-9]|[1-9][0-9]+))?", query)
        if not match:
            raise Refused("the first page asks for no page, later ones for page=N")
        if check_headers(headers, "session") is None:
            return 401, {"detail": "Invalid token."}
        return 200, page_of(world.get("customActionPages", [[]]), int(match.group(1) or 1))
    match = re.fullmatch(r"/API/assets/v1/custom_actions/(ASSET|COLLECTION)/", path)
    if method == "POST" and match:
        if query:
            raise Refused("no query expected")
        account = check_headers(headers, "session")
        if account is None:
            return 401, {"detail": "Invalid token."}
        sent = keys_in_order(body, ["app_id", "context", "title", "type", "url"])
        context = match.group(1)
        expected = {"app_id": account.get("app_id"), "context": context,
                    "title": "Open in Mirelo Player", "type": "OPEN",
                    "url": "duruvadezira://mirelo/" + ("addasset" if context == "ASSET" else "addcollection")}
        if sent != expected:
            raise Refused("custom action %r, expected %r" % (sent, expected))
        with lock:
            pages = world.setdefault("customActionPages", [[]])
            pages[0].append(dict(sent, id=secrets.token_hex(4)))
        return 201, sent
    if method == "GET" and path == "/API/settings/v1/system/current/":
        if query:
            raise Refused("no query expected")
        if headers.get("Share-Auth-Token") is not None:
            # A share's own token: it alone, never with the session's.
            if any(headers.get(h) is not None for h in ("Auth-Token", "Temp-Auth-Token")):
                raise Refused("a share token goes alone")
            if headers.get("Content-Type") != "application/json" or \
                    not REQUEST_ID.match(headers.get("X-Request-Id", "")):
                raise Refused("the client's headers are missing")
            tokens = [x.get("token") for x in world.get("shares", [])]
            if headers.get("Share-Auth-Token") not in tokens:
                return 401, {"detail": "Invalid token."}
        elif check_headers(headers, "session") is None:
            return 401, {"detail": "Invalid token."}
        return 200, world.get("settings", {})
    match = re.fullmatch(r"/u/([A-Za-z0-9_-]+)/", path)
    if method == "GET" and match:
        # A short link, fetched as a plain web request: none of the client's headers.
        if query:
            raise Refused("no query expected")
        if any(headers.get(h) is not None for h in TOKEN_HEADERS + ("App-ID", "X-Request-Id")):
            raise Refused("a short link is fetched without the client's headers")
        target = world.get("shortLinks", {}).get(match.group(1))
        if target is None:
            return 404, {"detail": "Not found."}
        return 302, "", {"Location": target}
    match = re.fullmatch(r"/files/([^/]+)", path)
    if method == "GET" and match:
        if any(headers.get(h) is not None for h in TOKEN_HEADERS + ("App-ID",)):
            raise Refused("a signed link is fetched without the session's headers")
        with lock:
            local = world.get("files", {}).get(match.group(1))
        if not local or not os.path.exists(local):
            return 404, "no such file"
        with open(local, "rb") as f:
            return 200, f.read()
    answer = comments_route(method, path, query, headers, body)
    if answer is not None:
        return answer
    answer = notifications_route(method, path, query, headers, body)
    if answer is not None:
        return answer
    if method == "GET" and (path.startswith("/API/assets/v1/assets/") or
                            path.startswith("/API/files/v1/assets/")):
        return asset_files_route(path, query, headers)
    raise Refused("no such route: %s %s" % (method, path))


signed_count = [0]


def world_asset_path(path):
    """A read of an asset the world lists: its versions' files and proxies, or the signed URL of
    one of them (a published file's is the publish routes')."""
    match = re.fullmatch(r"/API/files/v1/assets/([A-Za-z0-9_-]{1,128})/(files|proxies)/"
                         r"(?:([A-Za-z0-9_-]{1,128})/)?", path)
    if match is None:
        return False
    asset = asset_by_id(match.group(1))
    if asset is None:
        return False
    if match.group(3) is None:
        return True
    return any(e.get("id") == match.group(3)
               for version in asset.get("versions", [])
               for e in version_entries(match.group(1), version["id"], match.group(2)))


def asset_by_id(aid):
    for a in world.get("assets", []):
        if a.get("id") == aid:
            return a
    return None


def version_entries(aid, vid, what):
    return world.get("versionFiles", {}).get(aid + "/" + vid, {}).get(what, [])


def shown(entry, aid=None, vid=None, with_url=False, headers=None):
    out = {k: v for k, v in entry.items() if k not in ("file", "url")}
    if aid is not None:
        out["asset_id"] = aid
        out["version_id"] = vid
    if with_url:
        out["url"] = signed_url(entry, headers)
    return out


def signed_url(entry, headers):
    if "url" in entry:
        return entry["url"]
    with lock:
        signed_count[0] += 1
        n = signed_count[0]
    return "%s://%s/files/%s?signature=%d" % (scheme[0], headers.get("Host"), entry.get("file", ""), n)


def asset_files_route(path, query, headers):
    """An asset, its version's originals and proxies, every version's proxies, and the signed
    URL of one of them; read by a signed-in user or with a share's own token."""
    if headers.get("Share-Auth-Token") is not None:
        if share_token_headers(headers) is None:
            return 401, {"detail": "Invalid token."}
    elif check_headers(headers, "session") is None:
        return 401, {"detail": "Invalid token."}
    match = re.fullmatch(r"/API/assets/v1/assets/(%s)/" % ID, path)
    if match:
        if query not in ("", "include_collections=true&include_users=true"):
            raise Refused("asset query %r" % query)
        asset = asset_by_id(match.group(1))
        if asset is None:
            return 404, {"detail": "Not found."}
        return 200, {k: v for k, v in asset.items() if k not in ("collections", "is_root")}
    match = re.fullmatch(r"/API/files/v1/assets/(%s)/versions/(%s)/(files|proxies)/" % (ID, ID), path)
    if match:
        aid, vid, what = match.groups()
        if asset_by_id(aid) is None:
            return 404, {"detail": "Not found."}
        allowed = {"files": ["per_page=999999"], "proxies": ["", "per_page=100"]}[what]
        if query not in allowed:
            raise Refused("version %s query %r" % (what, query))
        with_url = what == "proxies" and query == "per_page=100"
        return 200, {"objects": [shown(e, with_url=with_url, headers=headers)
                                 for e in version_entries(aid, vid, what)]}
    match = re.fullmatch(r"/API/files/v1/assets/(%s)/(files|proxies)/" % ID, path)
    if match:
        aid, what = match.groups()
        asset = asset_by_id(aid)
        if asset is None:
            return 404, {"detail": "Not found."}
        if query not in ("", "include_all_versions=true&per_page=100" if what == "proxies" else ""):
            raise Refused("asset %s query %r" % (what, query))
        rows = []
        for version in asset.get("versions", []):
            for e in version_entries(aid, version["id"], what):
                rows.append(shown(e, aid, version["id"], with_url=bool(query), headers=headers))
        return 200, {"objects": rows}
    match = re.fullmatch(r"/API/files/v1/assets/(%s)/(files|proxies)/(%s)/" % (ID, ID), path)
    if match:
        aid, what, eid = match.groups()
        if query != "generate_signed_url=true":
            raise Refused("signed URL query %r" % query)
        asset = asset_by_id(aid)
        for version in (asset or {}).get("versions", []):
            for e in version_entries(aid, version["id"], what):
                if e.get("id") == eid:
                    return 200, {"id": eid, "url": signed_url(e, headers)}
        return 404, {"detail": "Not found."}
    raise Refused("no such asset route: %s" % path)


def new_id(kind):
    with lock:
        counter[0] += 1
        return "%s-%d" % (kind, counter[0])


MD5 = re.compile(r"^[0-9a-f]{32}$")


def sorted_keys(body, keys):
    """The client serialises its publish bodies with sorted members."""
    return keys_in_order(body, sorted(keys))


def raw_headers_only(headers):
    for name in TOKEN_HEADERS + ("App-ID", "X-Request-Id"):
        if headers.get(name) is not None:
            raise Refused("a storage request carries no %s" % name)


def publish_route(method, path, query, headers, body):
    if check_headers(headers, "session") is None:
        return 401, {"detail": "Invalid token."}
    if method == "POST" and path == "/API/assets/v1/assets/":
        if query == "apply_default_acls=true":
            sent = sorted_keys(body, ["title", "type", "collection_id"])
            if not sent["collection_id"]:
                raise Refused("an empty collection goes without collection_id")
        elif query == "apply_default_acls=true&apply_collection_acls=true":
            sent = sorted_keys(body, ["title", "type"])
        else:
            raise Refused("asset query %r" % query)
        if sent["type"] != "ASSET":
            raise Refused("type must be ASSET")
        aid = new_id("asset")
        with lock:
            published["assets"][aid] = sent
        return 201, {"id": aid, "title": sent["title"]}
    match = re.fullmatch(r"/API/assets/v1/collections/([^/]*)/contents/", path)
    if match:
        if query != "index_immediately=true":
            raise Refused("contents query %r" % query)
        sent = sorted_keys(body, ["object_id", "object_type"])
        if sent["object_type"] != "assets" or sent["object_id"] not in published["assets"]:
            raise Refused("indexing %r" % sent)
        return 200, {}
    match = re.fullmatch(r"/API/files/v1/assets/(%s)/(formats|file_sets|files)" % ID, path)
    if match and method == "POST":
        if query:
            raise Refused("no query expected")
        aid, what = match.group(1), match.group(2)
        if aid not in published["assets"]:
            return 404, {"detail": "Not found."}
        if what == "formats":
            sent = sorted_keys(body, ["name", "metadata"])
            media = {"ORIGINAL": "video/mp4", "FRAMES": "image/*"}.get(sent["name"])
            if media is None or sent["metadata"] != [{"internet_media_type": media}]:
                raise Refused("format %r" % sent)
            fid, vid = new_id("format"), new_id("version")
            with lock:
                published["formats"][fid] = dict(sent, asset=aid, version=vid)
            return 201, {"id": fid, "version_id": vid}
        if what == "file_sets":
            sent = sorted_keys(body, ["format_id", "component_ids", "base_dir", "name", "storage_id"])
            fmt = published["formats"].get(sent["format_id"])
            if fmt is None or fmt["asset"] != aid or sent["component_ids"] != []:
                raise Refused("file set %r" % sent)
            sid = new_id("fileset")
            with lock:
                published["file_sets"][sid] = dict(sent, asset=aid)
            return 201, {"id": sid}
        sent = json.loads(body or "null")
        frame = isinstance(sent, dict) and "status" in sent
        keys = ["checksum", "directory_path", "asset_id", "file_set_id", "format_id", "name",
                "original_name", "size", "storage_id", "type"] + (["status"] if frame else [])
        sent = sorted_keys(body, keys)
        fs = published["file_sets"].get(sent["file_set_id"])
        if fs is None or fs["asset"] != aid or sent["asset_id"] != aid or \
                fs["format_id"] != sent["format_id"] or sent["type"] != "FILE" or \
                not MD5.match(sent["checksum"]) or not isinstance(sent["size"], int) or \
                sent["name"] != sent["original_name"] or (frame and sent["status"] != "CLOSED"):
            raise Refused("file %r" % sent)
        fid = new_id("file")
        with lock:
            published["files"][fid] = dict(sent, asset=aid, status="CLOSED" if frame else "OPEN")
        if frame:
            return 201, {"id": fid}
        url = world.get("uploadUrls", {}).get(sent["storage_id"]) or (base_url() + "/storage/" + fid)
        return 201, {"id": fid, "upload_url": url}
    match = re.fullmatch(r"/API/files/v1/assets/(%s)/files/(%s)(/.*)" % (ID, ID), path)
    if not match:
        raise Refused("no such publish route: %s %s" % (method, path))
    aid, fid, rest = match.groups()
    record = published["files"].get(fid)
    if record is None or record["asset"] != aid:
        return 404, {"detail": "Not found."}
    if method == "PATCH" and rest == "/" and not query:
        sent = sorted_keys(body, ["progress_processed", "status"])
        if sent != {"progress_processed": "100", "status": "CLOSED"}:
            raise Refused("closing %r" % sent)
        with lock:
            record["status"] = "CLOSED"
        return 200, {"id": fid, "status": "CLOSED"}
    if method == "POST" and rest == "/keyframes/" and not query:
        sent = sorted_keys(body, ["use_storage_transcode_ignore_pattern", "priority"])
        if sent != {"use_storage_transcode_ignore_pattern": "true", "priority": "5"}:
            raise Refused("keyframes %r" % sent)
        if record["status"] != "CLOSED":
            raise Refused("keyframes of a file still open")
        return 201, {"id": new_id("job")}
    if method == "GET" and rest == "/" and query == "generate_signed_url=true":
        if body:
            raise Refused("no body expected")
        return 200, {"url": base_url() + "/files/" + fid}
    if method == "GET" and rest == "/" and query == "generate_signed_post_url=true":
        b2 = b2_world()
        return 200, {"upload_url": b2.get("upload_url", ""),
                     "upload_credentials": {"authorizationToken": b2.get("authorization_token", "")}}
    if method == "GET" and rest == "/multipart_url/":
        if not re.fullmatch(r"max_part_number=40&&upload_id=[^&]+", query):
            raise Refused("completion URL query %r" % query)
        return 200, {"complete_url": world.get("s3", {}).get("complete_url", "")}
    if method == "GET" and rest == "/multipart_url/part":
        if not re.fullmatch(r"parts_num=40&per_page=99999&upload_id=[^&]+", query):
            raise Refused("part URL query %r" % query)
        return 200, {"objects": world.get("s3", {}).get("parts", [])}
    if method == "POST" and rest == "/multipart/b2/start/" and not query:
        b2 = b2_world()
        sent = json.loads(body or "null")
        if sent == {}:
            return 200, {"upload_file_id": b2.get("upload_file_id", "")}
        sent = sorted_keys(body, ["upload_file_id"])
        if sent["upload_file_id"] != b2.get("upload_file_id"):
            raise Refused("part URL for %r" % sent)
        return 200, {"upload_url": b2.get("part_url", b2.get("upload_url", "")),
                     "authorization_token": b2.get("authorization_token", "")}
    if method == "POST" and rest == "/multipart/b2/finish/" and not query:
        sent = sorted_keys(body, ["upload_file_id", "sha1_list"])
        b2 = b2_world()
        if sent["upload_file_id"] != b2.get("upload_file_id") or \
                not all(re.fullmatch(r"[0-9a-f]{40}", x) for x in sent["sha1_list"]):
            raise Refused("finish %r" % sent)
        if b2.get("api"):
            # The service finishes the large file at B2.
            forwarded = json.dumps({"fileId": sent["upload_file_id"], "fileName": record["name"],
                                    "partSha1Array": sent["sha1_list"]}).encode()
            try:
                urllib.request.urlopen(urllib.request.Request(
                    b2["api"] + "/b2_finish_large_file", data=forwarded, method="POST"), timeout=10)
            except urllib.error.HTTPError as error:
                return error.code, {"errors": ["B2 refused the finish"]}
        return 200, {}
    raise Refused("no such publish route: %s %s?%s" % (method, path, query))


def b2_world():
    b2 = dict(world.get("b2", {}))
    if b2.get("api"):
        b2.setdefault("upload_file_id", "b2-large-1")
        b2.setdefault("authorization_token", "good-token")
        b2.setdefault("upload_url", b2["api"] + "/b2_upload_file")
        b2.setdefault("part_url", b2["api"] + "/b2_upload_part?fileId=" + b2["upload_file_id"])
    return b2


def storage_route(method, path, query, headers):
    """The fake's own storage behind "upload_url": one PUT of the whole file, or a resumable
    session (POST with "x-goog-resumable: start", then one PUT of the whole file to it)."""
    raw_headers_only(headers)
    match = re.fullmatch(r"/storage/(%s)" % ID, path)
    if not match or match.group(1) not in published["files"]:
        # Not a published file's upload: a poster's, answered with the comments' routes.
        return None
    fid = match.group(1)
    if method == "POST":
        if headers.get("x-goog-resumable") != "start" or query:
            raise Refused("a session opens with x-goog-resumable: start")
        return 201, "", {"Location": base_url() + "/storage/" + fid + "?session=" + fid}
    if method != "PUT" or query not in ("", "session=" + fid):
        raise Refused("storage %s ?%s" % (method, query))
    folder = world.get("storageDir")
    if not folder:
        raise Refused("the world names no storageDir")
    target = os.path.join(folder, fid)
    with open(target, "wb") as f:
        f.write(current_raw.data)
    with lock:
        world.setdefault("files", {})[fid] = target
    return 200, ""


def base_url():
    return "%s://127.0.0.1:%d" % (scheme[0], port[0])


scheme = ["http"]
port = [0]


ID = r"[A-Za-z0-9_-]{1,128}"
COMMENT_QUERY = re.compile(r"segment_type=COMMENT&sort=time_start_milliseconds%2Casc&per_page=99"
                           r"&page=([1-9][0-9]*)&include_all_versions=true")
LIVE_KEYS = ["segment_text", "segment_color", "time_start_milliseconds", "time_end_milliseconds",
             "keyframe_id", "segment_type", "is_internal", "parent_id", "version_id", "drawing"]
EXPORT_KEYS = ["segment_text", "time_start_milliseconds", "time_end_milliseconds", "keyframe_id",
               "segment_type", "segment_color", "parent_id"]
OPTIONAL_KEYS = ("keyframe_id", "parent_id", "version_id")
RAW_FORBIDDEN = ("Auth-Token", "App-ID", "Share-Auth-Token", "X-Request-Id")


def segment_body(body, keys):
    """The body's keys in the client's order, the optional ones only when set."""
    try:
        sent = json.loads(body or "")
    except ValueError:
        raise Refused("the body is not JSON")
    if not isinstance(sent, dict):
        raise Refused("the body is not a JSON object")
    # The client's JSON objects write their members in name order.
    expected = sorted(k for k in keys if k not in OPTIONAL_KEYS or k in sent)
    keys_in_order(body, expected)
    for k in OPTIONAL_KEYS:
        if k in sent and not sent[k]:
            raise Refused("%s is sent only when set" % k)
    if sent["segment_type"] != "COMMENT":
        raise Refused("segment_type must be COMMENT")
    for k in ("time_start_milliseconds", "time_end_milliseconds"):
        if not isinstance(sent[k], int):
            raise Refused("%s must be an integer" % k)
    if "drawing" in sent:
        if list(sent["drawing"].keys()) != ["primitives", "version"] or sent["drawing"]["version"] != 2:
            raise Refused("drawing must be {primitives, version: 2}")
    return sent


def asset_comments(asset):
    with lock:
        return world.setdefault("comments", {}).setdefault(asset, [])


def find_comment(asset, sid):
    for c in asset_comments(asset):
        if c.get("id") == sid:
            return c
    return None


def session_or_share(headers):
    """A signed-in session's headers, or a share's token alone; False when neither is valid."""
    if headers.get("Share-Auth-Token") is not None:
        if any(headers.get(h) is not None for h in ("Auth-Token", "Temp-Auth-Token")):
            raise Refused("a share token goes alone")
        if headers.get("Content-Type") != "application/json" or \
                not REQUEST_ID.match(headers.get("X-Request-Id", "")):
            raise Refused("the client's headers are missing")
        return headers.get("Share-Auth-Token") in [x.get("token") for x in world.get("shares", [])]
    return check_headers(headers, "session") is not None


def comments_route(method, path, query, headers, body):
    """Comments, keyframes and their storage, approvals; None for another route."""
    match = re.fullmatch(r"/API/assets/v1/assets/(%s)/segments/" % ID, path)
    if match:
        if not session_or_share(headers):
            return 401, {"detail": "Invalid token."}
        asset = match.group(1)
        if method == "GET":
            found = COMMENT_QUERY.fullmatch(query)
            if not found:
                raise Refused("comments query %r" % query)
            rows = asset_comments(asset)
            pages = [rows[i:i + 99] for i in range(0, len(rows), 99)] or [[]]
            reply = page_of(pages, int(found.group(1)))
            if world.get("commentsWithoutPage"):
                del reply["page"]
            return 200, reply
        if method == "POST":
            if query:
                raise Refused("no query expected")
            sent = json.loads(body or "null")
            sent = segment_body(body, LIVE_KEYS if isinstance(sent, dict) and "drawing" in sent else EXPORT_KEYS)
            created = dict(sent, id="S" + secrets.token_hex(6), asset_id=asset)
            asset_comments(asset).append(created)
            return 201, created
        return None
    match = re.fullmatch(r"/API/assets/v1/assets/(%s)/segments/(%s)(/?)" % (ID, ID), path)
    if match:
        if query:
            raise Refused("no query expected")
        if not session_or_share(headers):
            return 401, {"detail": "Invalid token."}
        asset, sid, slash = match.groups()
        found = find_comment(asset, sid)
        if method == "GET":
            return (200, found) if found else (404, {"detail": "Not found."})
        if not slash:
            raise Refused("%s needs the trailing slash" % method)
        if method == "PATCH":
            sent = segment_body(body, LIVE_KEYS)
            if found is None:
                return 404, {"detail": "Not found."}
            found.update(sent)
            return 200, found
        if method == "DELETE":
            if body:
                raise Refused("a delete has no body")
            if found is None:
                return 404, {"detail": "Not found."}
            asset_comments(asset).remove(found)
            return 204, ""
        return None
    match = re.fullmatch(r"/API/files/v1/assets/(%s)/keyframes/" % ID, path)
    if method == "POST" and match:
        if query not in ("", "use_google_resumable_upload=true"):
            raise Refused("keyframe query %r" % query)
        if check_headers(headers, "session") is None:
            return 401, {"detail": "Invalid token."}
        sent = keys_in_order(body, sorted(["format", "is_custom_keyframe", "size", "storage_id", "type", "resolution"]))
        if sent["format"] != "PNG" or sent["is_custom_keyframe"] != "true" or sent["type"] != "POSTER":
            raise Refused("keyframe body %r" % sent)
        if not isinstance(sent["size"], int) or list(sent["resolution"].keys()) != ["height", "width"]:
            raise Refused("keyframe size and resolution %r" % sent)
        kid = "K" + secrets.token_hex(6)
        url = world.get("keyframeUploadUrl") or "http://%s/storage/%s" % (headers.get("Host"), kid)
        return 201, {"asset_id": match.group(1), "id": kid, "upload_url": url,
                     "upload_method": world.get("keyframeUploadMethod", "PUT")}
    match = re.fullmatch(r"/API/files/v1/assets/(%s)/keyframes/(%s)/" % (ID, ID), path)
    if method == "PATCH" and match:
        if query:
            raise Refused("no query expected")
        if check_headers(headers, "session") is None:
            return 401, {"detail": "Invalid token."}
        sent = keys_in_order(body, ["status"])
        if sent["status"] != "CLOSED":
            raise Refused("a keyframe is closed with CLOSED")
        return 200, {"id": match.group(2), "status": "CLOSED"}
    match = re.fullmatch(r"/storage/(%s)" % ID, path)
    if method == "PUT" and match:
        present = [h for h in RAW_FORBIDDEN if headers.get(h) is not None]
        if present:
            raise Refused("a signed upload carries no service header: %r" % present)
        with lock:
            world.setdefault("stored", {})[match.group(1)] = len(body.encode("utf-8", "replace"))
        return 201, ""
    match = re.fullmatch(r"/API/assets/v1/assets/(%s)/versions/(%s)/approvals/request/" % (ID, ID), path)
    if method == "GET" and match:
        if query:
            raise Refused("no query expected")
        if not session_or_share(headers):
            return 401, {"detail": "Invalid token."}
        status = world.setdefault("approvals", {}).get(match.group(1))
        return (200, {"status": status}) if status is not None else (404, {"detail": "No request."})
    match = re.fullmatch(r"/API/assets/v1/assets/(%s)/approvals/(request/)?" % ID, path)
    if match:
        if query:
            raise Refused("no query expected")
        account = check_headers(headers, "session")
        if account is None:
            return 401, {"detail": "Invalid token."}
        asset, request = match.group(1), match.group(2)
        approvals = world.setdefault("approvals", {})
        if method == "POST" and request:
            if "\n    " not in body:
                raise Refused("the request body is indented")
            sent = json.loads(body)
            keys_in_order(body, ["share_id", "status", "users"] if "share_id" in sent else ["status", "users"])
            if sent["users"] != [account.get("id")] or sent["status"] not in ("APPROVED", "NOT_APPROVED"):
                raise Refused("approval request %r" % sent)
            approvals[asset] = "REQUESTED"
            return 201, {"status": "REQUESTED"}
        if method == "PUT" and not request:
            if body not in ('{"status":"APPROVED"}', '{"status":"NOT_APPROVED"}'):
                raise Refused("approval body %r" % body)
            if asset not in approvals:
                return 404, {"detail": "No request."}
            approvals[asset] = json.loads(body)["status"]
            return 200, {"status": approvals[asset]}
        if method == "DELETE":
            if body:
                raise Refused("a delete has no body")
            if request:
                approvals.pop(asset, None)
            elif asset in approvals:
                approvals[asset] = "REQUESTED"
            return 204, ""
    return None


def png(colour):
    """A 35 by 35 picture of one colour."""
    import struct
    import zlib
    w = h = 35
    raw = b"".join(b"\x00" + bytes(colour) * w for _ in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def notifications_route(method, path, query, headers, body):
    """The user directory, the notifications and the avatars; None for another route."""
    if method == "GET" and path == "/API/users/v1/users/basic/":
        if check_headers(headers, "session") is None:
            return 401, {"detail": "Invalid token."}
        match = re.fullmatch(r"per_page=999&page=([1-9][0-9]*)", query)
        if match:
            return 200, page_of(world.get("userPages", [[]]), int(match.group(1)))
        match = re.fullmatch(r"ids=(%s(?:%%2C%s)*)" % (ID, ID), query)
        if not match:
            raise Refused("users query %r" % query)
        ids = match.group(1).split("%2C")
        if len(set(ids)) != len(ids):
            raise Refused("an id is asked for twice")
        known = {u.get("id"): u for u in world.get("users", [])}
        return 200, {"objects": [known[i] for i in ids if i in known]}
    if path == "/API/users-notifications/v1/notifications/" and method == "GET":
        if query != "per_page=100":
            raise Refused("notifications query %r" % query)
        if check_headers(headers, "session") is None:
            return 401, {"detail": "Invalid token."}
        return 200, {"objects": world.get("notifications", []), "page": 1, "pages": 1}
    if path == "/API/users-notifications/v1/notifications/all/read/" and method == "PUT":
        if query or body:
            raise Refused("marking read has no query and no body")
        if check_headers(headers, "session") is None:
            return 401, {"detail": "Invalid token."}
        with lock:
            for n in world.get("notifications", []):
                n["status"] = "READ"
        return 200, {}
    match = re.fullmatch(r"/avatars/([a-z]+)\.png", path)
    if method == "GET" and match:
        colours = {"red": (200, 40, 40), "green": (40, 160, 60), "blue": (40, 80, 200)}
        return 200, png(colours.get(match.group(1), (128, 128, 128)))
    return None


def collection_by_id(cid):
    for c in world.get("collections", []):
        if c.get("id") == cid:
            return c
    return None


def listed(c):
    return {k: v for k, v in c.items() if k not in ("parent", "status", "contents")}


def collections_route(path, query, headers):
    """The browser's listings (one page of 999999), the ancestors, and the path walk's
    listings (pages of 99)."""
    if check_headers(headers, "session") is None:
        return 401, {"detail": "Invalid token."}
    everything = world.get("collections", [])
    active = [c for c in everything if c.get("status", "ACTIVE") == "ACTIVE"]
    if path == "/API/assets/v1/collections/":
        if query == "is_root=true&per_page=999999&status=ACTIVE":
            return 200, page_of([[listed(c) for c in active if c.get("is_root")]], 1)
        match = re.fullmatch(r"per_page=99&page=([1-9][0-9]*)", query)
        if not match:
            raise Refused("collections query %r" % query)
        rows = [listed(c) for c in everything]
        pages = [rows[i:i + 99] for i in range(0, len(rows), 99)] or [[]]
        return 200, page_of(pages, int(match.group(1)))
    match = re.fullmatch(r"/API/assets/v1/collections/([A-Za-z0-9_-]{1,128})/", path)
    if match:
        if query:
            raise Refused("no query expected")
        found = collection_by_id(match.group(1))
        if found is None:
            return 404, {"detail": "Not found."}
        return 200, dict(listed(found), status=found.get("status", "ACTIVE"))
    match = re.fullmatch(r"/API/assets/v1/collections/([A-Za-z0-9_-]{1,128})/(contents|ancestors)/", path)
    if not match:
        raise Refused("no such collections route: %s" % path)
    cid, what = match.group(1), match.group(2)
    if collection_by_id(cid) is None:
        return 404, {"detail": "Not found."}
    if what == "ancestors":
        if query:
            raise Refused("no query expected")
        chain = []
        parent = collection_by_id(cid).get("parent")
        while parent:
            node = collection_by_id(parent)
            chain.insert(0, listed(node))
            parent = node.get("parent")
        return 200, {"objects": chain}
    if query == "per_page=9999":
        # A collection brought in whole: its sub-collections and its assets, each asset with
        # its newest version's files and proxies.
        rows = [dict(listed(c), object_type="collections") for c in everything if c.get("parent") == cid]
        for asset in world.get("assets", []):
            if cid not in asset.get("collections", []):
                continue
            row = {k: v for k, v in asset.items() if k not in ("collections", "is_root", "versions")}
            versions = asset.get("versions", [])
            newest = versions[-1]["id"] if versions else ""
            row["object_type"] = "assets"
            row["files"] = [shown(e) for e in version_entries(asset["id"], newest, "files")]
            row["proxies"] = [shown(e) for e in version_entries(asset["id"], newest, "proxies")]
            rows.append(row)
        return 200, page_of([rows], 1)
    if query == "object_types=collections&per_page=999999&status=ACTIVE":
        return 200, page_of([[listed(c) for c in active if c.get("parent") == cid]], 1)
    match = re.fullmatch(r"type=collections&per_page=99&page=([1-9][0-9]*)", query)
    if not match:
        raise Refused("contents query %r" % query)
    rows = [listed(c) for c in everything if c.get("parent") == cid]
    pages = [rows[i:i + 99] for i in range(0, len(rows), 99)] or [[]]
    return 200, page_of(pages, int(match.group(1)))




def tracks_route(path, query, headers):
    """A version's transcription list, its subtitle list (pages of 100) and the three text
    forms; read by a signed-in user or with a share's own token."""
    if not session_or_share(headers):
        return 401, {"detail": "Invalid token."}
    match = re.fullmatch(r"/API/assets/v1/assets/(%s)/versions/(%s)/transcriptions/properties/" % (ID, ID), path)
    if match:
        if query:
            raise Refused("no query expected")
        tracks = world.get("tracks", {}).get(match.group(1) + "/" + match.group(2), {})
        return 200, {"objects": [{"id": t["id"], "language": t["language"]}
                                 for t in tracks.get("transcriptions", [])]}
    match = re.fullmatch(r"/API/files/v1/assets/(%s)/versions/(%s)/subtitles/" % (ID, ID), path)
    if match:
        page = re.fullmatch(r"per_page=100&page=([1-9][0-9]*)", query)
        if not page:
            raise Refused("subtitle list query must be per_page=100&page=N")
        tracks = world.get("tracks", {}).get(match.group(1) + "/" + match.group(2), {})
        rows = [{k: v for k, v in t.items() if k != "text"} for t in tracks.get("subtitles", [])]
        return 200, page_of([rows[i:i + 100] for i in range(0, len(rows), 100)] or [[]],
                            int(page.group(1)))
    match = re.fullmatch(r"/API/files/v1/assets/(%s)/versions/(%s)/subtitles/(%s)/(cc/)?webvtt/" % (ID, ID, ID), path)
    if match:
        if query:
            raise Refused("no query expected")
        tracks = world.get("tracks", {}).get(match.group(1) + "/" + match.group(2), {})
        captions = match.group(4) is not None
        for t in tracks.get("subtitles", []):
            if t["language"] == match.group(3) and bool(t.get("closed_captions")) == captions:
                return 200, t["text"]
        return 404, {"detail": "Not found."}
    match = re.fullmatch(r"/API/assets/v1/assets/(%s)/segments/vtt/" % ID, path)
    if match:
        sent = re.fullmatch(r"segment_type=TRANSCRIPTION&version_id=(%s)&transcription_id=(%s)&words_per_line=15" % (ID, ID), query)
        if not sent:
            raise Refused("transcription text query %r" % query)
        tracks = world.get("tracks", {}).get(match.group(1) + "/" + sent.group(1), {})
        for t in tracks.get("transcriptions", []):
            if t["id"] == sent.group(2):
                return 200, t["text"]
        return 404, {"detail": "Not found."}
    raise Refused("no such track route: %s" % path)


SEARCH_KEYS = ["query", "doc_types", "filter", "facets_filters", "search_fields",
               "include_fields", "facets", "sort"]
INCLUDE_HEAD = ["object_type", "id", "title", "object_type"]
INCLUDE_TAIL = ["type", "time_end_milliseconds", "time_start_milliseconds"]
INCLUDE_MIDDLE = {
    "all": ["media_type", "keyframes", "versions", "proxies", "files"],
    "collection": ["versions", "media_type", "keyframes", "proxies", "files"],
    "root": ["media_type", "keyframes", "proxies", "versions", "files"],
}
ROOT_FILTERS = [{"operator": "OR", "terms": [{"name": "is_root", "value": "true"},
                                             {"name": "is_root", "missing": True}]}]


def search_route(query, headers, body):
    match = re.fullmatch(r"per_page=([1-9][0-9]*)&page=([1-9][0-9]*)", query)
    if not match:
        raise Refused("search query must be per_page=N&page=M")
    if check_headers(headers, "session") is None:
        return 401, {"detail": "Invalid token."}
    sent = keys_in_order(body, SEARCH_KEYS)
    if sent["doc_types"] != ["assets", "collections"] or sent["facets_filters"] != [] or \
            sent["facets"] != [] or \
            sent["search_fields"] != ["title", "description", "segment_text", "file_names", "metadata"]:
        raise Refused("fixed search members differ: %r" % sent)
    if len(sent["sort"]) != 1 or list(sent["sort"][0].keys()) != ["name", "order"] or \
            sent["sort"][0]["name"] != "title" or sent["sort"][0]["order"] not in ("asc", "desc"):
        raise Refused("sort %r" % sent["sort"])
    filt = sent["filter"]
    terms = filt.get("terms", [])
    if filt.get("operator") != "AND" or not terms or terms[0] != {"name": "status", "value": "ACTIVE"} \
            or any(list(t.keys())[0] != "name" for t in terms):
        raise Refused("filter %r" % filt)
    if list(filt.keys()) == ["operator", "terms", "filters"]:
        kind = "root"
        if filt["filters"] != ROOT_FILTERS or len(terms) != 1 or sent["query"] != "":
            raise Refused("root filter %r" % filt)
    elif list(filt.keys()) == ["operator", "terms"]:
        kind = "collection" if len(terms) > 1 else "all"
        if kind == "collection":
            if terms[1].get("name") != "in_collections" or list(terms[1].keys()) != ["name", "value"] or \
                    terms[2:] not in ([], [{"name": "media_type", "value_in": ["audio", "video", "image", "pdf"]}]):
                raise Refused("collection terms %r" % terms)
    else:
        raise Refused("filter keys %r" % list(filt.keys()))
    if sent["include_fields"] != INCLUDE_HEAD + INCLUDE_MIDDLE[kind] + INCLUDE_TAIL:
        raise Refused("include_fields of a %s search %r" % (kind, sent["include_fields"]))
    text = sent["query"]
    if text and not text.endswith("*"):
        raise Refused("a search text ends in *")
    text = text[:-1].lower() if text else ""
    rows = []
    for asset in world.get("assets", []):
        if kind == "root" and asset.get("is_root") is False:
            continue
        if kind == "collection" and terms[1]["value"] not in asset.get("collections", []):
            continue
        if text and text not in asset.get("title", "").lower():
            continue
        rows.append({k: v for k, v in asset.items() if k not in ("collections", "is_root")})
    rows.sort(key=lambda a: a.get("title", ""), reverse=sent["sort"][0]["order"] == "desc")
    per = int(match.group(1))
    pages = [rows[i:i + per] for i in range(0, len(rows), per)] or [[]]
    return 200, page_of(pages, int(match.group(2)))


# --- Shares ---------------------------------------------------------------------------------

def png(width, height, rgb):
    """A plain RGB picture, for the thumbnails."""
    raw = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + \
            struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) + \
        chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def share_by(key, value):
    return next((x for x in world.get("shares", []) if x.get(key) == value), None)


def share_token_headers(headers):
    """A share's own token, alone, with the client's headers; the share it names or None."""
    if headers.get("Content-Type") != "application/json" or \
            not REQUEST_ID.match(headers.get("X-Request-Id", "")):
        raise Refused("the client's headers are missing")
    if any(headers.get(h) is not None for h in ("Auth-Token", "Temp-Auth-Token")):
        raise Refused("a share token goes alone")
    share = share_by("token", headers.get("Share-Auth-Token"))
    known = [share.get("app_id", "APP-S")] if share else []
    known += [a.get("app_id") for a in world.get("accounts", [])]
    if share is not None and headers.get("App-ID") not in known:
        raise Refused("App-ID %r is neither the share's nor a signed-in user's" % headers.get("App-ID"))
    return share


def share_grant(share):
    """What a share sign-in or a magic link's validation gives."""
    return {"share_id": share["id"], "token": share.get("token", ""),
            "app_id": share.get("app_id", "APP-S"), "roles": share.get("roles", []),
            "system_domain_id": share.get("system_domain_id", "D-1"),
            "user_id": share.get("user_id", "U-GUEST"),
            "object_type": share.get("object_type", ""), "object_id": share.get("object_id", "")}


def share_content(share):
    """A share's own record as the asset, playlist and collection share reads answer it, with
    the review-sync cluster header when the world names one."""
    reply = {"id": share["id"], "url": share.get("url", "")}
    reply.update(share.get("content", {}))
    return 200, reply, cluster_header(share)


def cluster_header(share):
    """The review-sync cluster of a share's replies, when the world names one."""
    if share and share.get("cluster"):
        return {share.get("clusterHeader", "x-mirelo-cluster"): share["cluster"]}
    return {}


def keyframe_object(oid):
    url = world.get("thumbnails", {}).get(oid)
    if url and url.startswith("/"):
        url = own_base + url
    return {"id": oid, "keyframes": [{"url": ""}, {"url": url}]} if url else None


def shares_route(method, path, query, headers, body):
    """The share listing and thumbnails, the share sign-in, magic links, short links and the
    shared content; None for any other route."""
    if method == "GET" and path == "/API/assets/v1/shares/":
        match = re.fullmatch(r"per_page=100&page=([1-9][0-9]*)&include_member_of=true&query=&"
                             r"sort=date_created,desc", query)
        if not match:
            raise Refused("share listing query %r" % query)
        if check_headers(headers, "session") is None:
            return 401, {"detail": "Invalid token."}
        rows = json.loads(json.dumps(world.get("shareListing", [])).replace("%BASE%", own_base))
        pages = [rows[i:i + 100] for i in range(0, len(rows), 100)] or [[]]
        return 200, page_of(pages, int(match.group(1)))
    if method == "POST" and path == "/API/search/v1/search/" and query.startswith("save_search_history"):
        match = re.fullmatch(r"save_search_history=false&per_page=99&page=([1-9][0-9]*)", query)
        if not match:
            raise Refused("thumbnail search query %r" % query)
        if check_headers(headers, "session") is None:
            return 401, {"detail": "Invalid token."}
        sent = keys_in_order(body, ["doc_types", "filter"])
        filt = sent["filter"]
        if sent["doc_types"] != ["assets", "collections"] or list(filt.keys()) != ["operator", "terms"] or \
                filt["operator"] != "OR" or len(filt["terms"]) != 1 or \
                list(filt["terms"][0].keys()) != ["name", "value_in"] or filt["terms"][0]["name"] != "id":
            raise Refused("thumbnail search body %r" % sent)
        rows = []
        for oid in filt["terms"][0]["value_in"]:
            found = keyframe_object(oid)
            if found and found not in rows:
                rows.append(found)
        pages = [rows[i:i + 99] for i in range(0, len(rows), 99)] or [[]]
        return 200, page_of(pages, int(match.group(1)))
    if method == "GET" and path == "/API/assets/v1/playlists/":
        match = re.fullmatch(r"ids=([A-Za-z0-9_%-]+)&per_page=([1-9][0-9]*)", query)
        if not match:
            raise Refused("playlists query %r" % query)
        ids = match.group(1).split("%2C")
        if int(match.group(2)) != len(ids) or len(ids) > 50:
            raise Refused("per_page must be the number of ids, at most 50")
        if check_headers(headers, "session") is None:
            return 401, {"detail": "Invalid token."}
        return 200, {"objects": [o for o in map(keyframe_object, ids) if o], "page": 1, "pages": 1}
    match = re.fullmatch(r"/thumbs/([A-Za-z0-9_-]+)\.png", path)
    if method == "GET" and match:
        if any(headers.get(h) is not None for h in TOKEN_HEADERS + ("App-ID",)):
            raise Refused("a thumbnail is fetched without the session's headers")
        colours = {"red": (200, 40, 40), "green": (40, 160, 60), "blue": (40, 80, 200)}
        return 200, png(160, 90, colours.get(match.group(1), (120, 120, 120)))
    if method == "POST" and path == "/API/assets/v1/shares/auth/login/":
        if query:
            raise Refused("no query expected")
        signed_in = headers.get("Auth-Token") is not None
        account = check_headers(headers, "session" if signed_in else "none")
        sent = json.loads(body or "null") if body else None
        if not isinstance(sent, dict):
            raise Refused("the body is not a JSON object")
        keys = ["hash"] + (["password"] if "password" in sent else []) + (
            ["app_id", "token"] if signed_in else [])
        keys_in_order(body, sorted(keys))
        if "password" in sent and not sent["password"]:
            raise Refused("an empty password is not sent")
        if signed_in and (account is None or sent["token"] != headers.get("Auth-Token")
                          or sent["app_id"] != account.get("app_id")):
            raise Refused("app_id and token must be the signed-in session's")
        share = share_by("hash", sent["hash"])
        if share is None:
            return 404, {"errors": ["Share not found"]}
        if share.get("loginStatus"):
            return share["loginStatus"], {"errors": ["refused"]}
        if share.get("magic"):
            return 401, {"errors": ["Authentication required"]}
        if share.get("password") is not None and sent.get("password") != share["password"]:
            return 401, {"errors": ["Invalid password"]}
        return 200, share_grant(share)
    match = re.fullmatch(r"/API/assets/v1/shares/([A-Za-z0-9_-]{1,128})/magic_link/validate/", path)
    if method == "POST" and match:
        if query:
            raise Refused("no query expected")
        # A guest validates with no token; a signed-in user with the session's, whose own
        # identity the share's grant does not replace.
        if headers.get("Auth-Token") is not None:
            if check_headers(headers, "session") is None:
                return 401, {"detail": "Invalid token."}
        else:
            check_headers(headers, "none")
        sent = keys_in_order(body, ["email", "hash"])
        share = share_by("id", match.group(1))
        if share is not None and share.get("validationFailed"):
            return 400, {"errors": ["Validation failed"]}
        if share is None or share.get("hash") != sent["hash"] or \
                sent["email"] not in share.get("emails", []):
            return 404, {"errors": ["Invalid magic link"]}
        return 200, share_grant(share)
    match = re.fullmatch(r"/API/assets/v1/shares/([A-Za-z0-9_-]{1,128})/magic_link/request/", path)
    if method == "POST" and match:
        if query:
            raise Refused("no query expected")
        if headers.get("Auth-Token") is not None:
            if check_headers(headers, "session") is None:
                return 401, {"detail": "Invalid token."}
        else:
            check_headers(headers, "none")
        sent = keys_in_order(body, ["email"])
        if share_by("id", match.group(1)) is None:
            return 404, {"errors": ["Share not found"]}
        return 200, {"message": "A new magic link was sent to " + sent["email"]}
    if method == "POST" and path == "/API/assets/v1/shares/magic_link/enabled/":
        if query:
            raise Refused("no query expected")
        check_headers(headers, "none")
        keys_in_order(body, ["hash"])
        return (200, {}) if world.get("magicLinksEnabled", True) else (404, {"detail": "Not found."})
    match = re.fullmatch(r"/u/([A-Za-z0-9_-]+)/", path)
    if method == "GET" and match and match.group(1) in world.get("silentShortLinks", []):
        # Never answers while the test runs.
        time.sleep(600)
        return 404, {"detail": "Not found."}
    if method != "GET":
        return None
    # The shared content: read with the share's token, or a signed-in user's share and playlist
    # reads with the session's.
    by_share = headers.get("Share-Auth-Token") is not None
    match = re.fullmatch(r"/API/assets/v1/(assets|playlists|collections)/(%s)/shares/(%s)/" % (ID, ID), path)
    if not by_share:
        if not match and not re.fullmatch(r"/API/assets/v1/playlists/(%s)/(items/)?" % ID, path):
            return None
        if check_headers(headers, "session") is None:
            return 401, {"detail": "Invalid token."}
        share = share_by("id", match.group(3)) if match else None
        if match:
            return share_content(share or {"id": match.group(3), "content": {"object_id": match.group(2)}})
    else:
        share = share_token_headers(headers)
        if share is None:
            return 401, {"detail": "Invalid token."}
    if match:
        kind = share.get("object_type")
        if query:
            raise Refused("no query expected")
        if match.group(3) != share["id"] or match.group(2) != share.get("object_id") or \
                (match.group(1) != kind and kind in ("assets", "playlists")):
            return 403, {"detail": "Not this share's object."}
        return share_content(share)
    playlists = world.get("playlists", {})
    match = re.fullmatch(r"/API/assets/v1/playlists/(%s)/" % ID, path)
    if match:
        if query:
            raise Refused("no query expected")
        playlist = playlists.get(match.group(1))
        if playlist is None:
            return 404, {"detail": "Not found."}
        return 200, {"id": match.group(1), "playlist_items": playlist.get("playlist_items", [])}
    match = re.fullmatch(r"/API/assets/v1/playlists/(%s)/items/" % ID, path)
    if match:
        playlist = playlists.get(match.group(1))
        if playlist is None:
            return 404, {"detail": "Not found."}
        ids = ",".join(i["id"] for i in playlist.get("playlist_items", []))
        if query != "ids=%s&per_page=9999" % ids:
            raise Refused("playlist items query %r, expected ids=%s&per_page=9999" % (query, ids))
        return 200, {"objects": playlist.get("objects", []), "page": 1, "pages": 1}, \
            cluster_header(share) if share and share.get("clusterOnItems") else {}
    match = re.fullmatch(r"/API/assets/v1/collections/(%s)/" % ID, path)
    if match:
        if query:
            raise Refused("no query expected")
        found = collection_by_id(match.group(1))
        return (200, listed(found)) if found else (404, {"detail": "Not found."})
    match = re.fullmatch(r"/API/assets/v1/collections/(%s)/contents/" % ID, path)
    if match:
        if query != "per_page=9999":
            raise Refused("shared contents query %r" % query)
        found = collection_by_id(match.group(1))
        if found is None:
            return 404, {"detail": "Not found."}
        return 200, {"objects": found.get("contents", []), "page": 1, "pages": 1}
    match = re.fullmatch(r"/API/assets/v1/collections/(%s)/ancestors/" % ID, path)
    if match:
        return 200, {"objects": []}
    match = re.fullmatch(r"/API/assets/v1/assets/(%s)/" % ID, path)
    if match:
        found = next((a for a in world.get("assets", []) if a.get("id") == match.group(1)), None)
        if found is None:
            return 404, {"detail": "Not found."}
        return 200, {k: v for k, v in found.items() if k not in ("collections", "is_root")}
    return None


def take_fault(method, path, query=""):
    target = path + "?" + query if query else path
    with lock:
        for fault in faults:
            if fault["method"] in (method, "*") and re.search(fault["path"], target):
                if fault["skip"] > 0:
                    fault["skip"] -= 1
                    return None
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
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length) if length else b""
        current_raw.data = raw
        body = raw.decode("utf-8", "replace")
        headers = {k: v for k, v in self.headers.items()}
        extra = {}
        entry = {"kind": "http", "method": self.command, "path": split.path,
                 "query": split.query, "headers": headers,
                 "body": body if not split.path.startswith("/storage/") else "<%d bytes>" % len(raw)}
        fault = take_fault(self.command, split.path, split.query)
        try:
            answer = route(self.command, split.path, split.query, self.headers, body)
            status, reply = answer[0], answer[1]
            extra = answer[2] if len(answer) > 2 else {}
        except Refused as refused:
            status, reply = 400, {"errors": [str(refused)]}
            entry["error"] = str(refused)
        if fault:
            entry["fault"] = fault["status"]
            if fault["delay"]:
                time.sleep(fault["delay"] / 1000.0)
            if fault["drop"]:
                entry["dropped"] = True
                log(entry)
                self.close_connection = True
                return
            status = fault["status"]
            if fault["garbage"]:
                reply = "<html><body>Service unavailable</body></html>"
            elif not fault["keep"]:
                reply = {"errors": ["fault"]}
        data = reply if isinstance(reply, bytes) else (
            reply.encode() if isinstance(reply, str) else json.dumps(reply).encode())
        entry["status"] = status
        entry["reply"] = data.decode("utf-8", "replace") if not isinstance(reply, bytes) else "<%d bytes>" % len(data)
        log(entry)
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream" if isinstance(reply, bytes) else "application/json")
        for name, value in extra.items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    do_GET = do_POST = do_PUT = do_PATCH = do_DELETE = handle_any


async def on_socket(socket, path=None):
    split = urlsplit(path if path is not None else socket.path)
    query = dict(parse_qsl(split.query, keep_blank_values=True))
    entry = {"kind": "handshake", "path": split.path, "query": query}
    match = re.fullmatch(r"/ws/(assets|playlists)/", split.path)
    account = account_for(query.get("token")) if "token" in query else None
    if not match or account is None or query.get("app_id") != account.get("app_id") or \
            list(query.keys()) != ["token", "app_id"]:
        entry["error"] = "refused handshake"
        log(entry)
        await socket.close(4001, "refused")
        return
    log(entry)
    realm = match.group(1)
    subscribed = set()
    try:
        async for text in socket:
            item = {"kind": "frame", "dir": "in", "text": text}
            try:
                message = json.loads(text)
                if list(message.keys()) != ["action", "id"] or \
                        message["action"] not in ("SUBSCRIBE", "UNSUBSCRIBE"):
                    raise ValueError("frame keys")
            except (ValueError, AttributeError):
                item["error"] = "a frame must be {\"action\", \"id\"}"
                log(item)
                continue
            log(item)
            key = (realm, message["id"])
            if message["action"] == "SUBSCRIBE":
                subscribers.setdefault(key, set()).add(socket)
                subscribed.add(key)
            else:
                subscribers.get(key, set()).discard(socket)
    except websockets.ConnectionClosed:
        pass
    finally:
        for key in subscribed:
            subscribers.get(key, set()).discard(socket)


async def command(line):
    parts = line.split(" ", 3)
    if parts[0] == "accept-web" and len(parts) >= 2:
        account = account_by_email(parts[1])
        if account:
            with lock:
                web_accept.append(account)
    elif parts[0] == "fault" and len(parts) >= 4:
        words = line.split()
        fault = {"method": words[1], "path": words[2], "status": int(words[3]), "delay": 0,
                 "drop": False, "keep": False, "garbage": False, "count": 1, "skip": 0}
        for word in words[4:]:
            if word == "drop":
                fault["drop"] = True
            elif word == "keep":
                fault["keep"] = True
            elif word == "garbage":
                fault["garbage"] = True
            elif word.startswith("delay="):
                fault["delay"] = int(word[6:])
            elif word.startswith("count="):
                fault["count"] = int(word[6:])
            elif word.startswith("skip="):
                fault["skip"] = int(word[5:])
        with lock:
            faults.append(fault)
    elif parts[0] in ("send", "close") and len(parts) >= 3:
        key = (parts[1], parts[2])
        for socket in list(subscribers.get(key, set())):
            if parts[0] == "send":
                log({"kind": "frame", "dir": "out", "object": parts[2], "text": parts[3]})
                await socket.send(parts[3])
            else:
                log({"kind": "close", "object": parts[2]})
                await socket.close(1000, "")
    log({"kind": "command", "line": line, "done": True})


def read_stdin():
    for line in sys.stdin:
        line = line.rstrip("\n")
        if line:
            asyncio.run_coroutine_threadsafe(command(line), loop)


async def main():
    global loop, transcript, world, websockets
    parser = argparse.ArgumentParser()
    parser.add_argument("--world", required=True)
    parser.add_argument("--transcript", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--https", action="store_true")
    args = parser.parse_args()
    with open(args.world) as f:
        world = json.load(f)
    # An account with a token signed in before: its token is still valid (the stored sign-in).
    for account in world.get("accounts", []):
        if account.get("token"):
            sessions[account["token"]] = account
    transcript = open(args.transcript, "a")
    loop = asyncio.get_running_loop()
    context = None
    if args.cert and args.key:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    if args.https and context:
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    global own_base
    own_base = "%s://127.0.0.1:%d" % ("https" if args.https and context else "http", server.server_address[1])
    port[0] = server.server_address[1]
    scheme[0] = "https" if args.https and context else "http"
    print("PORT %d" % server.server_address[1], flush=True)
    if context:
        import websockets as ws
        websockets = ws
        socket_server = await ws.serve(on_socket, "127.0.0.1", 0, ssl=context)
        print("WSS %d" % socket_server.sockets[0].getsockname()[1], flush=True)
    threading.Thread(target=read_stdin, daemon=True).start()
    await asyncio.Future()


websockets = None
own_base = ""  # this service's own address, for the thumbnails given as paths

if __name__ == "__main__":
    asyncio.run(main())
