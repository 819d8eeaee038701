#!/usr/bin/env python3
"""A local review-sync server for the review tests, on python3-websockets.

  reviewsyncfake.py [--capacity N] [--cert CERT --key KEY] --transcript FILE
                                   prints "PORT <n>" once listening on 127.0.0.1

Per path "/sync/sessions/<id>" it keeps the participants (a client id it makes, the user id of
the query, the mode) and one sequence counter. Each "SET_MODE" is broadcast as a participant
update with "client_id" and "user_id" (the newcomer also hears of everyone already there); with
a capacity, a "SYNC" beyond it is answered with the error "sync_limit_exceeded" instead. Each
"SYNC" is numbered once, echoed to its sender with its "command_id" and relayed to the others
without one, all with the same "timestamp". A data-less "BOOTSTRAP" goes to the participants in
"SYNC" and their answer to the asker. "PING" is ignored.

Commands on stdin, one a line, naming a participant by user id:
  drop-echo USER     the next echo to that participant is not sent
  close USER         closes that participant's socket
  send USER TEXT     sends the text to that participant as it is
Every handshake (path, query, headers) and every frame in and out goes to the transcript as
one JSON line, and each command, once carried out, as {"command": LINE, "member": FOUND}.
"""
import argparse
import asyncio
import itertools
import json
import ssl
import sys
from urllib.parse import parse_qs, urlsplit

import websockets

clients = itertools.count(1)
sessions = {}  # path -> {"seq": int, "members": {client_id: member}}
transcript = None


class Member:
    def __init__(self, socket, client_id, user_id):
        self.socket = socket
        self.client_id = client_id
        self.user_id = user_id
        self.mode = ""
        self.drop_echo = False
        self.announced = False


def log(entry):
    transcript.write(json.dumps(entry) + "\n")
    transcript.flush()


async def send(member, message):
    text = message if isinstance(message, str) else json.dumps(message, separators=(",", ":"))
    log({"to": member.user_id, "text": text})
    try:
        await member.socket.send(text)
    except websockets.ConnectionClosed:
        pass


def find(user_id):
    for session in sessions.values():
        for member in session["members"].values():
            if member.user_id == user_id:
                return member
    return None


async def on_mode(session, member, message, capacity):
    mode = (message.get("data") or {}).get("mode", "")
    if mode == "SYNC" and capacity:
        following = [m for m in session["members"].values() if m.mode == "SYNC" and m is not member]
        if len(following) >= capacity:
            await send(member, {"command": "SET_MODE",
                                "error": {"code": "sync_limit_exceeded",
                                          "message": "The session is full"}})
            return
    member.mode = mode
    if not member.announced:
        member.announced = True
        for other in session["members"].values():
            if other is not member and other.mode:
                session["seq"] += 1
                await send(member, {"command": "SET_MODE", "timestamp": session["seq"],
                                    "data": {"mode": other.mode, "client_id": other.client_id,
                                             "user_id": other.user_id}})
    session["seq"] += 1
    update = {"command": "SET_MODE", "timestamp": session["seq"],
              "data": {"mode": mode, "client_id": member.client_id, "user_id": member.user_id}}
    for other in list(session["members"].values()):
        await send(other, update)


async def on_sync(session, member, message):
    session["seq"] += 1
    stamp = session["seq"]
    relayed = {"command": "SYNC", "data": message.get("data", []), "timestamp": stamp}
    for other in list(session["members"].values()):
        if other is member:
            if member.drop_echo:
                member.drop_echo = False
                continue
            echo = dict(relayed)
            echo["command_id"] = message.get("command_id", "")
            await send(member, echo)
        else:
            await send(other, relayed)


async def on_bootstrap(session, member, message):
    if "data" not in message:
        session.setdefault("askers", set()).add(member.client_id)
        for other in list(session["members"].values()):
            if other is not member and other.mode == "SYNC":
                await send(other, {"command": "BOOTSTRAP"})
        return
    askers = session.pop("askers", set())
    for client_id in askers:
        asker = session["members"].get(client_id)
        if asker:
            session["seq"] += 1
            await send(asker, {"command": "BOOTSTRAP", "data": message.get("data", []),
                               "timestamp": session["seq"]})


async def serve(socket, capacity):
    request = urlsplit(socket.path)
    log({"handshake": request.path, "query": request.query,
         "headers": {k: v for k, v in socket.request_headers.raw_items()}})
    session = sessions.setdefault(request.path, {"seq": 0, "members": {}})
    user_id = parse_qs(request.query, keep_blank_values=True).get("user_id", [""])[0]
    member = Member(socket, "client-%d" % next(clients), user_id)
    session["members"][member.client_id] = member
    try:
        async for text in socket:
            log({"from": user_id, "text": text})
            try:
                message = json.loads(text)
            except ValueError:
                continue
            command = message.get("command")
            if command == "SET_MODE":
                await on_mode(session, member, message, capacity)
            elif command == "SYNC":
                await on_sync(session, member, message)
            elif command == "BOOTSTRAP":
                await on_bootstrap(session, member, message)
    except websockets.ConnectionClosed:
        pass
    finally:
        session["members"].pop(member.client_id, None)


async def commands():
    loop = asyncio.get_running_loop()
    reader = asyncio.StreamReader()
    await loop.connect_read_pipe(lambda: asyncio.StreamReaderProtocol(reader), sys.stdin)
    while True:
        line = (await reader.readline()).decode()
        if not line:
            return
        parts = line.rstrip("\n").split(" ", 2)
        member = find(parts[1]) if len(parts) > 1 else None
        if member and parts[0] == "drop-echo":
            member.drop_echo = True
        elif member and parts[0] == "close":
            await member.socket.close()
        elif member and parts[0] == "send" and len(parts) > 2:
            await send(member, parts[2])
        # Carried out (or found no such member): the test that sent it goes on.
        log({"command": line.rstrip("\n"), "member": member is not None})


async def main():
    global transcript
    parser = argparse.ArgumentParser()
    parser.add_argument("--capacity", type=int, default=0)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--transcript", required=True)
    args = parser.parse_args()
    transcript = open(args.transcript, "a", encoding="utf-8")
    context = None
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
    async with websockets.serve(lambda s: serve(s, args.capacity), "127.0.0.1", 0,
                                ssl=context) as server:
        port = server.sockets[0].getsockname()[1]
        print("PORT %d" % port, flush=True)
        await commands()


if __name__ == "__main__":
    asyncio.run(main())
