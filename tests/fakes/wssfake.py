#!/usr/bin/python3
"""A websocket server over TLS on 127.0.0.1, on Debian's python3-websockets, so the Qt client
meets another RFC 6455 implementation. It accepts every handshake, keeps the connection until
the client leaves, and prints the port it listens on, then one line per accepted handshake.

Usage: wssfake.py CERT_PEM KEY_PEM
"""
import asyncio
import ssl
import sys

import websockets


async def handler(socket, path=None):
    print("connected", flush=True)
    await socket.wait_closed()


async def main():
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[1], sys.argv[2])
    async with websockets.serve(handler, "127.0.0.1", 0, ssl=context) as server:
        print(server.sockets[0].getsockname()[1], flush=True)
        await asyncio.Future()


asyncio.run(main())
