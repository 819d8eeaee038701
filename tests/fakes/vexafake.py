#!/usr/bin/env python3
"""A local sync-session server for the session tests, on python3-websockets.

  vexafake.py [--cert CERT --key KEY] --transcript FILE
                  prints "PORT <n>" once listening on 127.0.0.1 and ::1 (the same port)

It speaks the session protocol's "korvala" documents and ignores any other text.

- "SvrCreateOrJoinSession" (args[8] "false" creates, "true" joins the key in args[9], with the
  password hash in args[10]): a create answers "SvrSessionCreated" with the address
  "vexa.localhost" and a new lower-case key ("abcd-1234"; a join finds it in any case). A join
  of an unknown key answers "SvrSessionJoinedFailed"; of a session with a password that
  args[10] does not match, "SvrFailedJoinPasswordRequired"; else "SvrSessionJoined" and the
  replay: the session's items, groups and settings as they were relayed, then, as the service
  replays them, the last "Play" or "Pause" before the last "SvrSetActiveSyncObject" (the
  earlier ones are not replayed), every drawing as "SvrObjectReplay" and
  "SvrObjectReplayDone", each other participant as "SvrAddUser", then
  "SvrSessionReplayComplete".
- An item registered with an id ("...WithId") goes to every participant as "SvrAddSyncObject"
  or "SvrAddSyncSeqObject", "SvrSetActiveSyncObjectById" as "SvrSetActiveSyncObject"; any other
  command is relayed unchanged to the others and, with includeMe "true", echoed to its sender.
- A participant's first "SvrSetUserData" goes to the others as "SvrAddUser"; its later ones
  are relayed as they are.
- "SvrCloseSession" from a participant closes the session for everybody.

Commands on stdin, one a line:
  password KEY HASH    the session KEY needs the password hash HASH from now on
  tick                 "SvrTick" to every participant
  close                "SvrCloseSession" to every participant, then their sockets closed
  generic TITLE|TEXT|FLAG  "SvrGenericMessage" with the three texts to every participant
  drop-echo            the next echo to its sender is not sent
  relay-as SENDER TEXT the korvala text to every participant, its sender set to SENDER
  send TEXT            the text as it is to every connection
  drop                 closes every connection without a word
  answer MODE          how creates and joins are answered from now on: "normal", "silent"
                       (never answered; the socket stays open) or "close CODE" (the socket is
                       closed with that close code, 1000 a clean close)
Every handshake and every frame in and out goes to the transcript as one JSON line, and each
command, once carried out, as {"command": LINE}.
"""
import argparse
import asyncio
import itertools
import json
import random
import ssl
import string
import sys
import time

import websockets

transcript = None
sessions = {}  # key -> Session
members = []  # every open connection's Member
drop_next_echo = False
server_sender = "server"
answer_mode = ["normal"]  # the "answer" command's words


class Session:
    def __init__(self, key):
        self.key = key
        self.password_hash = ""
        self.members = []
        self.state = []  # relayed texts a joiner hears again, in order
        self.drawings = {}  # command id -> [item id, object]
        self.lines = {}  # sender -> command id of the stroke being drawn
        self.ids = itertools.count(1000)


class Member:
    def __init__(self, socket):
        self.socket = socket
        self.session = None
        self.key = ""
        self.user = None  # the SvrSetUserData arguments


def log(entry):
    transcript.write(json.dumps(entry) + "\n")
    transcript.flush()


def fields(text):
    try:
        root = json.loads(text)
    except ValueError:
        return None
    if not isinstance(root, dict) or not isinstance(root.get("korvala"), list):
        return None
    message = {}
    for field in root["korvala"]:
        if isinstance(field, dict):
            for name, value in field.items():
                message.setdefault(name, value)
    return message


def document(key, command, args, sender=server_sender, command_id=-1, sync_object=-1,
             include_me="false", kind="single"):
    return json.dumps({"korvala": [
        {"sessionKey": key}, {"command": command}, {"args": list(args)}, {"type": kind},
        {"includeMe": include_me}, {"commandId": command_id}, {"syncObjectId": sync_object},
        {"sender": sender}, {"timeStamp": str(int(time.time()))}]}, separators=(",", ":"))


def rewritten(message, command, args):
    return document(message.get("sessionKey", ""), command, args, message.get("sender", ""),
                    message.get("commandId", -1), message.get("syncObjectId", -1),
                    message.get("includeMe", "false"), message.get("type", "single"))


async def send(member, text):
    log({"to": member.key, "text": text})
    try:
        await member.socket.send(text)
    except websockets.ConnectionClosed:
        pass


async def to_all(session, text, but=None):
    for member in list(session.members):
        if member is not but:
            await send(member, text)


def new_key():
    """Two groups of four letters and digits joined by "-" (the login dialog wants a "-")."""
    letters = string.ascii_lowercase + string.digits
    return "-".join("".join(random.choice(letters) for _ in range(4)) for _ in range(2))


def number(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return 0.0


SHAPES = {"CircleV2": "Circle", "SquareV2": "Square", "EllipseV2": "Ellipse",
          "ArrowV2": "Arrow", "StraightLineV2": "StraightLine", "Cross": "Cross"}
STROKE_STARTS = {"LineStartV2": "Line", "EraserStartV2": "Eraser"}
STROKE_POINTS = {"Line", "Eraser"}
STROKE_ENDS = {"LineEnd", "EraserEnd"}


def keep_drawing(session, member, message):
    """Keeps the drawings a joiner is replayed, in the replayed object form."""
    command = message.get("command")
    args = message.get("args") or []
    command_id = str(message.get("commandId", ""))
    item = message.get("syncObjectId", -1)
    if command in SHAPES and len(args) >= 12:
        session.drawings[command_id] = [item, {
            "type": SHAPES[command], "commandId": command_id, "frameNum": int(number(args[0])),
            "colour": args[1], "x1": number(args[2]), "y1": number(args[3]),
            "x2": number(args[4]), "y2": number(args[5]), "lineWidth": int(number(args[7])),
            "camera360Fov": int(number(args[8])), "camera360Xrot": number(args[9]),
            "camera360Yrot": number(args[10]), "layer": int(number(args[11]))}]
    elif command in STROKE_STARTS and len(args) >= 10:
        session.lines[message.get("sender")] = command_id
        session.drawings[command_id] = [item, {
            "type": STROKE_STARTS[command], "commandId": command_id,
            "frameNum": int(number(args[0])), "colour": args[1], "clickX": [number(args[2])],
            "clickY": [number(args[3])], "pressure": [number(args[10]) if len(args) > 10 else 1.0],
            "lineWidth": int(number(args[5])), "camera360Fov": int(number(args[6])),
            "camera360Xrot": number(args[7]), "camera360Yrot": number(args[8]),
            "layer": int(number(args[9]))}]
    elif command in STROKE_POINTS and len(args) >= 4:
        stroke = session.drawings.get(session.lines.get(message.get("sender")))
        if stroke:
            stroke[1]["clickX"].append(number(args[2]))
            stroke[1]["clickY"].append(number(args[3]))
            stroke[1]["pressure"].append(number(args[6]) if len(args) > 6 else 1.0)
    elif command in STROKE_ENDS:
        session.lines.pop(message.get("sender"), None)
    elif command == "SvrDeleteObject" and args:
        session.drawings.pop(str(args[0]), None)
    else:
        return False
    return True


def command_of(text):
    message = fields(text)
    return message.get("command") if message else None


def replayed(state):
    """The session's state as the service replays it: the last play state just before the last
    active item."""
    plays = [text for text in state if command_of(text) in ("Play", "Pause")]
    actives = [text for text in state if command_of(text) == "SvrSetActiveSyncObject"]
    rest = [text for text in state if text not in plays and text not in actives]
    return rest + plays[-1:] + actives[-1:]


async def create_or_join(member, message):
    args = message.get("args") or []
    if len(args) < 11:
        return
    if answer_mode[0] == "silent":
        return
    if answer_mode[0] == "close":
        code = int(answer_mode[1]) if len(answer_mode) > 1 else 1000
        await member.socket.close(code=code)
        return
    if args[8] == "false":
        key = new_key()
        session = sessions[key] = Session(key)
        member.session, member.key = session, key
        session.members.append(member)
        await send(member, document(key, "SvrSessionCreated", ["vexa.localhost"]))
        return
    key = args[9]
    session = sessions.get(key.lower())
    member.key = key
    if session is None:
        await send(member, document(key, "SvrSessionJoinedFailed", []))
        return
    if session.password_hash and session.password_hash != args[10]:
        await send(member, document(key, "SvrFailedJoinPasswordRequired", []))
        return
    member.session = session
    session.members.append(member)
    await send(member, document(key, "SvrSessionJoined", []))
    for text in replayed(session.state):
        await send(member, text)
    for command_id, (item, drawing) in session.drawings.items():
        await send(member, document(key, "SvrObjectReplay",
                                    [str(item), json.dumps(drawing, separators=(",", ":"))]))
    await send(member, document(key, "SvrObjectReplayDone", []))
    for other in session.members:
        if other is not member and other.user:
            await send(member, document(key, "SvrAddUser", other.user))
    await send(member, document(key, "SvrSessionReplayComplete", []))


async def relay(member, message, text):
    global drop_next_echo
    session = member.session
    if session is None:
        return
    command = message.get("command", "")
    args = message.get("args") or []
    if command == "SvrCloseSession":
        await close_session(session)
        return
    if command in ("SvrUploadSessionComplete", "SvrTickRsp"):
        return
    if command.startswith("SvrAddSyncObject") or command.startswith("SvrAddSyncSeqObject"):
        sequence = command.startswith("SvrAddSyncSeqObject")
        base = "SvrAddSyncSeqObject" if sequence else "SvrAddSyncObject"
        if "WithId" in command:
            out = list(args)
            item = out[3] if sequence else out[4]
        else:
            item = str(next(session.ids))
            out = list(args[:3]) + [item] if sequence else list(args[:4]) + [item] + list(args[4:])
        added = rewritten(message, base, out)
        session.state.append(added)
        await to_all(session, added)
        if command.endswith("MakeActive"):
            active = rewritten(message, "SvrSetActiveSyncObject", ["", "", "", "", item])
            session.state.append(active)
            await to_all(session, active)
        return
    if command == "SvrSetActiveSyncObjectById":
        text = rewritten(message, "SvrSetActiveSyncObject", ["", "", "", ""] + list(args[:1]))
    if command == "SvrSetUserData":
        # A participant's first user data announces it to the others, as the replay does.
        if member.user is None:
            text = rewritten(message, "SvrAddUser", args)
        member.user = list(args)
    elif not keep_drawing(session, member, message):
        session.state.append(text)
    await to_all(session, text, but=member)
    if message.get("includeMe") == "true":
        if drop_next_echo:
            drop_next_echo = False
        else:
            await send(member, text)


async def close_session(session):
    for member in list(session.members):
        await send(member, document(member.key, "SvrCloseSession", []))
    for member in list(session.members):
        await member.socket.close()
    sessions.pop(session.key, None)


async def serve(socket):
    log({"handshake": socket.path,
         "headers": {k: v for k, v in socket.request_headers.raw_items()}})
    member = Member(socket)
    members.append(member)
    try:
        async for text in socket:
            log({"from": member.key, "text": text})
            message = fields(text) if isinstance(text, str) else None
            if message is None:
                continue
            if message.get("command") == "SvrCreateOrJoinSession":
                await create_or_join(member, message)
            else:
                await relay(member, message, text)
    except websockets.ConnectionClosed:
        pass
    finally:
        members.remove(member)
        if member.session and member in member.session.members:
            member.session.members.remove(member)
            if member.user:
                await to_all(member.session,
                             document(member.key, "SvrRemoveUser", member.user[:1]))


async def commands():
    global drop_next_echo
    loop = asyncio.get_running_loop()
    reader = asyncio.StreamReader()
    await loop.connect_read_pipe(lambda: asyncio.StreamReaderProtocol(reader), sys.stdin)
    while True:
        line = (await reader.readline()).decode()
        if not line:
            return
        parts = line.rstrip("\n").split(" ", 2)
        if parts[0] == "password" and len(parts) == 3:
            session = sessions.get(parts[1].lower())
            if session:
                session.password_hash = parts[2]
        elif parts[0] == "tick":
            for session in list(sessions.values()):
                for member in list(session.members):
                    await send(member, document(member.key, "SvrTick", []))
        elif parts[0] == "close":
            for session in list(sessions.values()):
                await close_session(session)
        elif parts[0] == "generic":
            texts = line.rstrip("\n")[len("generic "):].split("|")
            for session in list(sessions.values()):
                for member in list(session.members):
                    await send(member, document(member.key, "SvrGenericMessage", texts))
        elif parts[0] == "drop-echo":
            drop_next_echo = True
        elif parts[0] == "send":
            text = line.rstrip("\n")[len("send "):]
            for member in list(members):
                await send(member, text)
        elif parts[0] == "drop":
            for member in list(members):
                await member.socket.close()
        elif parts[0] == "answer" and len(parts) > 1:
            answer_mode[:] = line.split()[1:]
        elif parts[0] == "relay-as" and len(parts) == 3:
            root = json.loads(parts[2])
            for field in root["korvala"]:
                if "sender" in field:
                    field["sender"] = parts[1]
            text = json.dumps(root, separators=(",", ":"))
            for session in list(sessions.values()):
                await to_all(session, text)
        # Carried out: the test that sent it goes on.
        log({"command": line.rstrip("\n")})


async def main():
    global transcript
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--transcript", required=True)
    args = parser.parse_args()
    transcript = open(args.transcript, "a", encoding="utf-8")
    context = None
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
    # One port on both loopbacks, so that "vexa.localhost" reaches the server on either.
    for _ in range(20):
        first = await websockets.serve(serve, "127.0.0.1", 0, ssl=context)
        port = first.sockets[0].getsockname()[1]
        try:
            second = await websockets.serve(serve, "::1", port, ssl=context)
        except OSError:
            first.close()
            await first.wait_closed()
            continue
        print("PORT %d" % port, flush=True)
        await commands()
        first.close()
        second.close()
        return
    sys.exit("no port free on both loopback addresses")


if __name__ == "__main__":
    asyncio.run(main())
