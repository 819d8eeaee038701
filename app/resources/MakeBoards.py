#!/usr/bin/env python3
"""Writes the two drawing boards, "Blackboard.png" and "Whiteboard.png", into a folder.

Each board is a plain 1920x1080 RGB picture that reviewers draw on; the player adds them from
its own folder.
"""
import struct
import sys
import zlib
from pathlib import Path

WIDTH = 1920
HEIGHT = 1080


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def board(grey):
    row = b"\x00" + bytes((grey, grey, grey)) * WIDTH
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(row * HEIGHT, 9)) + chunk(b"IEND", b""))


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, grey in (("Blackboard.png", 0), ("Whiteboard.png", 255)):
        path = folder / name
        data = board(grey)
        if not path.exists() or path.read_bytes() != data:
            path.write_bytes(data)


if __name__ == "__main__":
    main()
