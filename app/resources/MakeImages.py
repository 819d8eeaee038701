#!/usr/bin/env python3
"""Draws the program's bitmap pictures into a folder.

- "appIcon.png": the window icon, 256 x 256: a violet rounded square with a white ring around a
  play triangle.
- "colour_picker.png": the viewer's colour-picker cursor, 32 x 32: a pipette whose tip is the
  picture's centre (the cursor's hot spot), black with a white outline so that it shows on any
  image.
- "colour_alpha.png": the colour dialog's alpha-channel icon, 24 x 24: a circle with a grey
  checkerboard, the usual sign of transparency.
- "GenericNetworkIcon.png", "AWSNetworkIcon.png", "AliCloudIcon.png": the pictures of the
  transfer-account kinds, 64 x 64 each, in the account tables and the account-type choice: a
  slate tile with three linked network nodes (FTP servers and plain web locations), an amber
  tile with a storage bucket (S3 buckets) and a teal tile with a cloud (OSS buckets).
- "mireloLogo.png": the asset service's logo of "mireloLogo.svg" (a violet rounded box with a
  white "ML"), 96 x 96 at the scale of 4 pixels to the drawing's unit, the notifications'
  avatar of a sender without a picture.
- "emptycell.png": the publish window's thumbnail of a note without a picture, 148 x 83: a dark
  grey box with a lighter frame.
- "filetransfer_upload_large.png": the bulk uploader's drop hint, 128 x 128: a light grey cloud
  with an arrow pointing up through it.

Shapes are described by signed distances (negative inside) and filled with one pixel of
anti-aliasing, so the pictures need nothing beyond the standard library. A file is written only
when its bytes change, so the build does not redo what depends on it.
"""
import math
import struct
import sys
import zlib
from pathlib import Path


def png(width, height, pixels):
    """An RGBA PNG file of the pixels (rows of (r, g, b, a) tuples, 0-255)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# Signed distances of the shapes, at the point (x, y).

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, half_width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - half_width


def rounded_box(x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def distance(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return distance


def capsule(ax, ay, bx, by, r):
    """A line from a to b with round ends, r wide on each side."""
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def distance(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - r
    return distance


def polygon(points):
    """A convex polygon, its points in clockwise order on screen (y down)."""
    edges = []
    for i, (ax, ay) in enumerate(points):
        bx, by = points[(i + 1) % len(points)]
        length = math.hypot(bx - ax, by - ay)
        # Outward normal of a clockwise edge with y pointing down.
        edges.append((ax, ay, (by - ay) / length, (ax - bx) / length))
    segments = [capsule(ax, ay, *points[(i + 1) % len(points)], 0.0)
                for i, (ax, ay) in enumerate(points)]

    def distance(x, y):
        inside = all((x - ax) * nx + (y - ay) * ny <= 0 for ax, ay, nx, ny in edges)
        nearest = min(segment(x, y) for segment in segments)
        return -nearest if inside else nearest
    return distance


def draw(width, height, layers):
    """Paints the layers, (shape, colour function of y) each, over a transparent picture."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            x, y = px + 0.5, py + 0.5
            r = g = b = a = 0.0
            for shape, colour in layers:
                coverage = max(0.0, min(1.0, 0.5 - shape(x, y)))
                if coverage <= 0.0:
                    continue
                cr, cg, cb = colour(y / height)
                # "Over" on premultiplied values.
                r = cr * coverage + r * (1 - coverage)
                g = cg * coverage + g * (1 - coverage)
                b = cb * coverage + b * (1 - coverage)
                a = coverage + a * (1 - coverage)
            if a > 0:
                row.append((round(r / a), round(g / a), round(b / a), round(a * 255)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return png(width, height, rows)


def solid(r, g, b):
    return lambda _: (r, g, b)


def gradient(top, bottom):
    return lambda t: tuple(top[i] + (bottom[i] - top[i]) * t for i in range(3))


def app_icon():
    size = 256
    centre = size / 2
    return draw(size, size, [
        (rounded_box(8, 8, size - 8, size - 8, 52), gradient((167, 107, 184), (84, 48, 98))),
        (ring(centre, centre, 84, 9), solid(255, 255, 255)),
        # The triangle's centre of mass sits on the picture's centre.
        (polygon([(centre - 26, centre - 46), (centre + 50, centre), (centre - 26, centre + 46)]),
         solid(255, 255, 255)),
    ])


def colour_picker():
    size = 32
    tip = size / 2
    white, black = solid(255, 255, 255), solid(0, 0, 0)
    body = (tip + 3.5, tip - 3.5, 25.0, 7.0)
    return draw(size, size, [
        # The white outline first, then the black pipette inside it.
        (capsule(tip, tip, tip + 4, tip - 4, 2.6), white),
        (capsule(*body, 4.2), white),
        (circle(26.0, 6.0, 5.6), white),
        (capsule(19.0, 8.0, 24.0, 13.0, 2.7), white),
        (capsule(tip, tip, tip + 4, tip - 4, 1.1), black),
        (capsule(*body, 2.7), black),
        (circle(26.0, 6.0, 4.1), black),
        (capsule(19.0, 8.0, 24.0, 13.0, 1.2), black),
    ])


def colour_alpha():
    size = 24
    outline = circle(12.0, 12.0, 8.75)
    disc = circle(12.0, 12.0, 8.0)

    squares = solid(96, 96, 96)
    layers = [(outline, solid(216, 216, 216)), (disc, solid(224, 224, 224))]
    for cx in range(4, 20, 4):
        for cy in range(4, 20, 4):
            if (cx // 4 + cy // 4) % 2 == 0:
                box = rounded_box(cx, cy, cx + 4, cy + 4, 0.01)
                layers.append((lambda x, y, box=box: max(box(x, y), disc(x, y)), squares))
    return draw(size, size, layers)


def account_tile(top, bottom, marks, details=()):
    """A 64 x 64 rounded tile with a shaded background, white marks and coloured details on it."""
    size = 64
    white = solid(255, 255, 255)
    return draw(size, size, [(rounded_box(3, 3, size - 3, size - 3, 12), gradient(top, bottom))] +
                [(mark, white) for mark in marks] + list(details))


def network_icon():
    nodes = [(32.0, 17.0), (18.0, 44.0), (46.0, 44.0)]
    links = [capsule(*nodes[a], *nodes[b], 2.2) for a, b in ((0, 1), (0, 2), (1, 2))]
    return account_tile((112, 128, 150), (58, 70, 88), links + [circle(x, y, 7.0) for x, y in nodes])


def bucket_icon():
    # A pail seen a little from above: a tapering body under an open elliptic rim.
    def rim(x, y):
        return math.hypot((x - 32.0) / 19.0, (y - 20.0) / 5.5) * 5.5 - 5.5

    def opening(x, y):
        return math.hypot((x - 32.0) / 15.5, (y - 20.5) / 3.2) * 3.2 - 3.2

    body = polygon([(13.0, 20.0), (51.0, 20.0), (45.0, 50.0), (19.0, 50.0)])
    base = rounded_box(19.0, 46.0, 45.0, 53.0, 3.5)
    inside = solid(214, 132, 34)
    return account_tile((244, 170, 60), (196, 110, 20), [
        lambda x, y: min(rim(x, y), body(x, y), base(x, y)),
    ], [
        # The inside of the rim and a hoop show the tile's colour again.
        (opening, inside),
        (rounded_box(16.0, 31.0, 48.0, 33.5, 1.0), inside),
    ])


def cloud_icon():
    puffs = [circle(22.0, 36.0, 9.5), circle(32.0, 27.0, 12.5), circle(43.0, 34.0, 10.0)]
    base = rounded_box(13.0, 33.0, 53.0, 46.0, 6.5)
    return account_tile((52, 178, 172), (18, 112, 116), puffs + [base])


def mirelo_logo():
    # The lines of "mireloLogo.svg" (a 24-unit drawing), 4 pixels to the unit; the box is
    # centred vertically.
    k = 4.0
    stroke = 1.0 * k

    def line(ax, ay, bx, by):
        return capsule(ax * k, ay * k + 12, bx * k, by * k + 12, stroke)
    white = solid(255, 255, 255)
    return draw(96, 96, [
        (rounded_box(1 * k, 5 * k + 12, 23 * k, 19 * k + 12, 3 * k), solid(106, 76, 147)),
        (line(5, 15, 5, 9), white), (line(5, 9, 8.5, 13), white), (line(8.5, 13, 12, 9), white),
        (line(12, 9, 12, 15), white), (line(15, 9, 15, 15), white), (line(15, 15, 19, 15), white),
    ])


def empty_cell():
    return draw(148, 83, [
        (rounded_box(0, 0, 148, 83, 2), solid(90, 90, 90)),
        (rounded_box(2, 2, 146, 81, 1), solid(48, 48, 48)),
    ])


def upload_large():
    grey = solid(200, 200, 200)
    dark = solid(60, 60, 60)
    puffs = [circle(40.0, 70.0, 22.0), circle(64.0, 52.0, 28.0), circle(90.0, 68.0, 22.0)]
    base = rounded_box(20.0, 62.0, 110.0, 94.0, 16.0)
    shaft = rounded_box(58.0, 58.0, 70.0, 108.0, 2.0)
    head = polygon([(64.0, 34.0), (86.0, 62.0), (42.0, 62.0)])
    return draw(128, 128, [(shape, grey) for shape in puffs + [base]] +
                [(shaft, dark), (head, dark)])


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, make in (("appIcon.png", app_icon), ("colour_picker.png", colour_picker),
                       ("colour_alpha.png", colour_alpha),
                       ("GenericNetworkIcon.png", network_icon),
                       ("AWSNetworkIcon.png", bucket_icon), ("AliCloudIcon.png", cloud_icon),
                       ("mireloLogo.png", mirelo_logo), ("emptycell.png", empty_cell),
                       ("filetransfer_upload_large.png", upload_large)):
        path = folder / name
        data = make()
        if not path.exists() or path.read_bytes() != data:
            path.write_bytes(data)


if __name__ == "__main__":
    main()
