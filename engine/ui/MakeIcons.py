#!/usr/bin/python3
"""Draws the toolkit's built-in icons from vector shapes and writes them as a C++ source file.

Every icon is described below as a list of shapes in a square of 20 units (10 for the small
icons). Each icon is drawn twice, at 96 dpi (one pixel per unit) and at 192 dpi (two pixels per
unit), with 4x4 samples per pixel, and stored as an 8-bit RGBA PNG with the chunks IHDR, pHYs,
tEXt, IDAT and IEND. Usage: MakeIcons.py <output.cpp>

With --svg the same shapes are written as SVG files instead, one per named icon, into a folder:
MakeIcons.py --svg <folder> <name>...
"""

import math
import struct
import sys
import zlib

LIGHT = (240, 240, 240)
DARK = (90, 90, 90)
BLACK = (0, 0, 0)


# Shapes: each is (inside(x, y) -> bool, colour or None to cut out); the inside test carries
# the same shape as an SVG element in its "svg" attribute ("{fill}" stands for the colour).
def svg(inside, text, path=None):
    inside.svg = text
    inside.path = path
    return inside


def num(v):
    return ("%.3f" % v).rstrip("0").rstrip(".")


def rect(x0, y0, x1, y1):
    return svg(lambda x, y: x0 <= x < x1 and y0 <= y < y1,
               '<rect x="%s" y="%s" width="%s" height="%s" fill="{fill}"/>' %
               (num(x0), num(y0), num(x1 - x0), num(y1 - y0)),
               "M%s %sH%sV%sH%sZ" % (num(x0), num(y0), num(x1), num(y1), num(x0)))


def frame(x0, y0, x1, y1, w=1.5):
    return svg(lambda x, y: (x0 <= x < x1 and y0 <= y < y1) and not (
        x0 + w <= x < x1 - w and y0 + w <= y < y1 - w),
        '<path fill-rule="evenodd" fill="{fill}" d="M%s %sH%sV%sH%sZM%s %sH%sV%sH%sZ"/>' %
        (num(x0), num(y0), num(x1), num(y1), num(x0),
         num(x0 + w), num(y0 + w), num(x1 - w), num(y1 - w), num(x0 + w)))


def circle(cx, cy, r):
    return svg(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 < r * r,
               '<circle cx="%s" cy="%s" r="%s" fill="{fill}"/>' % (num(cx), num(cy), num(r)),
               "M%s %sa%s %s 0 1 0 %s 0a%s %s 0 1 0 %s 0Z" %
               (num(cx - r), num(cy), num(r), num(r), num(2 * r), num(r), num(r), num(-2 * r)))


def arc_path(cx, cy, r0, r1, a0, a1):
    if a1 < a0:
        a1 += 360.0
    if a1 - a0 >= 360.0:
        return ('<path fill-rule="evenodd" fill="{fill}" d="M%s %sa%s %s 0 1 0 %s 0a%s %s 0 1 0 %s 0Z'
                'M%s %sa%s %s 0 1 0 %s 0a%s %s 0 1 0 %s 0Z"/>' %
                (num(cx - r1), num(cy), num(r1), num(r1), num(2 * r1), num(r1), num(r1), num(-2 * r1),
                 num(cx - r0), num(cy), num(r0), num(r0), num(2 * r0), num(r0), num(r0), num(-2 * r0)))
    large = 1 if a1 - a0 > 180.0 else 0
    p = lambda r, a: (num(cx + r * math.cos(math.radians(a))), num(cy + r * math.sin(math.radians(a))))
    o0, o1, i1, i0 = p(r1, a0), p(r1, a1), p(r0, a1), p(r0, a0)
    return ('<path fill="{fill}" d="M%s %sA%s %s 0 %d 1 %s %sL%s %sA%s %s 0 %d 0 %s %sZ"/>' %
            (o0[0], o0[1], num(r1), num(r1), large, o1[0], o1[1], i1[0], i1[1], num(r0), num(r0),
             large, i0[0], i0[1]))


def ring(cx, cy, r0, r1, a0=0.0, a1=360.0):
    def inside(x, y):
        d = (x - cx) ** 2 + (y - cy) ** 2
        if not (r0 * r0 <= d < r1 * r1):
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360.0
        return a0 <= a <= a1 if a0 <= a1 else (a >= a0 or a <= a1)
    element = arc_path(cx, cy, r0, r1, a0, a1)
    return svg(inside, element, element.split(' d="')[1].split('"')[0])


def poly(*pts):
    def inside(x, y):
        c = False
        n = len(pts)
        for i in range(n):
            (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % n]
            if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                c = not c
        return c
    return svg(inside, '<polygon fill="{fill}" points="%s"/>' %
               " ".join("%s,%s" % (num(px), num(py)) for px, py in pts),
               "M" + "L".join("%s %s" % (num(px), num(py)) for px, py in pts) + "Z")


def line(xa, ya, xb, yb, w=1.6):
    def inside(x, y):
        dx, dy = xb - xa, yb - ya
        t = ((x - xa) * dx + (y - ya) * dy) / float(dx * dx + dy * dy)
        t = max(0.0, min(1.0, t))
        px, py = xa + t * dx - x, ya + t * dy - y
        return px * px + py * py < (w / 2.0) ** 2
    return svg(inside, '<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="{fill}" stroke-width="%s" '
                       'stroke-linecap="round"/>' % (num(xa), num(ya), num(xb), num(yb), num(w)))


def add(shape, colour=LIGHT):
    return (shape, colour)


def cut(shape):
    return (shape, None)


def gear():
    teeth = []
    for i in range(8):
        a = math.radians(i * 45.0)
        c, s = math.cos(a), math.sin(a)
        pts = [(-1.5, 5.0), (1.5, 5.0), (1.5, 8.5), (-1.5, 8.5)]
        teeth.append(add(poly(*[(10 + px * c - py * s, 10 + px * s + py * c) for px, py in pts])))
    return teeth + [add(circle(10, 10, 6)), cut(circle(10, 10, 2.5))]


def page(x0=5, y0=3, x1=15, y1=17):
    return [add(poly((x0, y0), (x1 - 4, y0), (x1, y0 + 4), (x1, y1), (x0, y1))),
            cut(poly((x0 + 1.5, y0 + 1.5), (x1 - 4.6, y0 + 1.5), (x1 - 4.6, y0 + 5.5),
                     (x1 - 1.5, y0 + 5.5), (x1 - 1.5, y1 - 1.5), (x0 + 1.5, y1 - 1.5)))]


def folder():
    return [add(poly((2, 5), (8, 5), (10, 7), (18, 7), (18, 16), (2, 16)))]


def speaker():
    return [add(poly((3, 7.5), (6.5, 7.5), (11, 3.5), (11, 16.5), (6.5, 12.5), (3, 12.5)))]


ICONS = [
    ("Audio", 20, [add(circle(7, 14.5, 2.6)), add(rect(8.3, 4, 9.9, 14.5)),
                   add(poly((8.3, 3.5), (15, 5.5), (15, 8.5), (9.9, 6.8)))]),
    ("BellowsClosed", 20, [add(poly((7, 5), (14, 10), (7, 15)))]),
    ("BellowsOpen", 20, [add(poly((5, 7), (15, 7), (10, 14)))]),
    ("Clear", 20, [add(circle(10, 10, 7.5)),
                   cut(poly((6.3, 7.7), (7.7, 6.3), (10, 8.6), (12.3, 6.3), (13.7, 7.7), (11.4, 10),
                            (13.7, 12.3), (12.3, 13.7), (10, 11.4), (7.7, 13.7), (6.3, 12.3),
                            (8.6, 10)))]),
    ("Close", 20, [add(line(5, 5, 15, 15, 2)), add(line(15, 5, 5, 15, 2))]),
    ("CloseSmall", 10, [add(line(2.5, 2.5, 7.5, 7.5, 1.5)), add(line(7.5, 2.5, 2.5, 7.5, 1.5))]),
    ("Color", 20, [add(ring(10, 10, 4.5, 7.5)), add(circle(10, 10, 2.5))]),
    ("Compare", 20, [add(frame(3, 4, 17, 16)), add(poly((3, 4), (17, 4), (3, 16)))]),
    ("CompareA", 20, [add(line(5, 16, 10, 4)), add(line(10, 4, 15, 16)), add(line(7.2, 12, 12.8, 12))]),
    ("CompareB", 20, [add(rect(5, 4, 6.6, 16)), add(line(5.8, 4.8, 10, 4.8)), add(line(5.8, 10, 10.5, 10)),
                      add(line(5.8, 15.2, 10.5, 15.2)), add(ring(10, 7.4, 1.8, 3.4, 270, 90)),
                      add(ring(10.5, 12.6, 1.8, 3.4, 270, 90))]),
    ("CompareDifference", 20, [add(ring(8, 10, 3.8, 5.4)), add(ring(12, 10, 3.8, 5.4))]),
    ("CompareHorizontal", 20, [add(rect(3, 5, 9.5, 15)), add(frame(10.5, 5, 17, 15))]),
    ("CompareOverlay", 20, [add(frame(3, 3, 13, 13)), add(rect(7, 7, 17, 17))]),
    ("CompareTile", 20, [add(rect(3, 3, 9.5, 9.5)), add(rect(10.5, 3, 17, 9.5)),
                         add(rect(3, 10.5, 9.5, 17)), add(rect(10.5, 10.5, 17, 17))]),
    ("CompareVertical", 20, [add(rect(4, 3, 16, 9.5)), add(frame(4, 10.5, 16, 17))]),
    ("CompareWipe", 20, [add(frame(3, 3, 17, 17)), add(line(13, 3.5, 7, 16.5, 1.6))]),
    ("Copy", 20, [add(frame(3, 3, 12, 13)), add(frame(8, 7, 17, 17))]),
    ("Decrement", 10, [add(poly((2, 3.5), (8, 3.5), (5, 7)), BLACK)]),
    ("Devices", 20, [add(frame(2, 3, 18, 14)), add(rect(3.5, 4.5, 16.5, 12.5), DARK),
                     add(rect(9, 14, 11, 16), DARK), add(rect(6, 16, 14, 17.5))]),
    ("Directory", 20, folder()),
    ("DirectoryUp", 20, folder() + [cut(poly((10, 8.5), (13.5, 12), (11, 12), (11, 14.5), (9, 14.5),
                                             (9, 12), (6.5, 12)))]),
    ("DockWidgetClose", 20, [add(frame(3, 3, 17, 17)), add(line(7, 7, 13, 13, 1.5)),
                             add(line(13, 7, 7, 13, 1.5))]),
    ("DockWidgetNormal", 20, [add(frame(3, 6, 14, 17)), add(frame(6, 3, 17, 14))]),
    ("Empty", 20, []),
    ("File", 20, page()),
    ("FileBrowser", 20, folder() + [cut(rect(4, 10, 16, 11)), cut(rect(4, 13, 16, 14))]),
    ("FileClose", 20, page() + [add(line(8, 9, 12, 13, 1.4)), add(line(12, 9, 8, 13, 1.4))]),
    ("FileCloseAll", 20, page(3, 2, 12, 14) + page(8, 6, 17, 18) +
     [add(line(10.5, 11, 14, 14.5, 1.3)), add(line(14, 11, 10.5, 14.5, 1.3))]),
    ("FileOpen", 20, [add(poly((2, 5), (8, 5), (10, 7), (16, 7), (16, 9), (5, 9), (2, 16))),
                      add(poly((5.5, 10), (19, 10), (16, 16), (2.5, 16)))]),
    ("FileOpenSeparateAudio", 20, page(3, 2, 13, 16) + [add(circle(13, 15.5, 2)), add(rect(14, 8, 15.3, 15.5)),
                                                          add(poly((14, 7.5), (18, 9), (18, 11), (15.3, 10)))]),
    ("Files", 20, page(3, 2, 12, 14) + page(8, 6, 17, 18)),
    ("FrameNext", 20, [add(poly((5, 5), (12, 10), (5, 15))), add(rect(13, 5, 15, 15))]),
    ("FramePrev", 20, [add(poly((15, 5), (8, 10), (15, 15))), add(rect(5, 5, 7, 15))]),
    ("Increment", 10, [add(poly((2, 6.5), (8, 6.5), (5, 3)), BLACK)]),
    ("Info", 20, [add(circle(10, 10, 7.5)), cut(circle(10, 6, 1.3)), cut(rect(9, 8.5, 11, 14.5))]),
    ("MenuArrow", 10, [add(poly((2, 3.5), (8, 3.5), (5, 7)), BLACK)]),
    ("MenuChecked", 20, [add(line(4.5, 10.5, 8.5, 14.5, 2)), add(line(8.5, 14.5, 15.5, 5.5, 2))]),
    ("MenuUnchecked", 20, []),
    ("Messages", 20, [add(poly((3, 4), (17, 4), (17, 13), (9, 13), (5, 17), (6, 13), (3, 13))),
                      cut(rect(5.5, 7, 14.5, 8)), cut(rect(5.5, 9.5, 12, 10.5))]),
    ("Mute", 20, speaker() + [add(line(13, 7.5, 18, 12.5, 1.5)), add(line(18, 7.5, 13, 12.5, 1.5))]),
    ("Next", 20, [add(poly((3, 5), (9, 10), (3, 15))), add(poly((9, 5), (15, 10), (9, 15))),
                  add(rect(15, 5, 17, 15))]),
    ("PlaybackForward", 20, [add(poly((6, 4), (15, 10), (6, 16)))]),
    ("PlaybackReverse", 20, [add(poly((14, 4), (5, 10), (14, 16)))]),
    ("PlaybackStop", 20, [add(rect(5, 5, 15, 15))]),
    ("Prev", 20, [add(poly((17, 5), (11, 10), (17, 15))), add(poly((11, 5), (5, 10), (11, 15))),
                  add(rect(3, 5, 5, 15))]),
    ("Reset", 20, [add(ring(10, 10, 5, 6.8, 200, 160)), add(poly((1.8, 7.5), (7.5, 7.5), (4.6, 12.5)))]),
    ("Reload", 20, [add(ring(10, 10, 5, 6.8, 20, 340)), add(poly((18.2, 12.5), (12.5, 12.5), (15.4, 7.5)))]),
    ("Settings", 20, gear()),
    ("SubMenuArrow", 20, [add(poly((8, 6), (13, 10), (8, 14)))]),
    ("TimeEnd", 20, [add(line(3, 10, 11, 10, 1.8)), add(poly((10, 6), (14.5, 10), (10, 14))),
                     add(rect(15, 4, 17, 16))]),
    ("TimeStart", 20, [add(line(17, 10, 9, 10, 1.8)), add(poly((10, 6), (5.5, 10), (10, 14))),
                       add(rect(3, 4, 5, 16))]),
    ("View", 20, [add(poly(*[(10 + 8.5 * math.cos(math.radians(a)),
                              10 + 5.5 * math.sin(math.radians(a))) for a in range(0, 360, 10)])),
                  cut(ring(10, 10, 2.2, 3.6))]),
    ("ViewFrame", 20, [add(rect(3, 3, 8, 4.5)), add(rect(3, 3, 4.5, 8)), add(rect(12, 3, 17, 4.5)),
                       add(rect(15.5, 3, 17, 8)), add(rect(3, 15.5, 8, 17)), add(rect(3, 12, 4.5, 17)),
                       add(rect(12, 15.5, 17, 17)), add(rect(15.5, 12, 17, 17))]),
    ("ViewZoom1To1", 20, [add(rect(4.5, 5, 6.5, 15)), add(poly((2.5, 7), (4.5, 5), (4.5, 7))),
                          add(rect(9, 7.5, 11, 9.5)), add(rect(9, 11.5, 11, 13.5)),
                          add(rect(14.5, 5, 16.5, 15)), add(poly((12.5, 7), (14.5, 5), (14.5, 7)))]),
    ("Volume", 20, speaker() + [add(ring(10, 10, 3.5, 4.8, 300, 60)), add(ring(10, 10, 6, 7.3, 305, 55))]),
    ("WindowFullScreen", 20, [add(poly((3, 3), (9, 3), (3, 9))), add(poly((17, 3), (17, 9), (11, 3))),
                              add(poly((3, 17), (3, 11), (9, 17))), add(poly((17, 17), (11, 17), (17, 11))),
                              add(frame(6, 6, 14, 14, 1.2))]),
    ("WindowSecondary", 20, [add(frame(2, 3, 13, 12)), add(rect(7, 8, 18, 17)), cut(rect(8.5, 11, 16.5, 15.5))]),
]

SAMPLES = 4


def draw(shapes, units, scale):
    n = units * scale
    pixels = bytearray(n * n * 4)
    for py in range(n):
        for px in range(n):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / scale
                    y = (py + (sy + 0.5) / SAMPLES) / scale
                    colour = None
                    for inside, c in shapes:
                        if inside(x, y):
                            colour = c
                    if colour is not None:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1.0
            i = (py * n + px) * 4
            if a > 0:
                pixels[i:i + 4] = bytes((int(round(r / a)), int(round(g / a)), int(round(b / a)),
                                         int(round(255.0 * a / (SAMPLES * SAMPLES)))))
    return n, bytes(pixels)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)


def png(n, pixels, dpi):
    raw = b"".join(b"\0" + pixels[y * n * 4:(y + 1) * n * 4] for y in range(n))
    ppm = 3779 if dpi == 96 else 7559
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)) +
            chunk(b"pHYs", struct.pack(">IIB", ppm, ppm, 1)) +
            chunk(b"tEXt", b"Software\0Mirelo Player icon generator") +
            chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def to_svg(units, shapes):
    """Later shapes paint over earlier ones. A cut-out lies inside the last filled shape before
    it and becomes a hole of that shape (an even-odd sub-path), as SVG Tiny has no masks."""
    elements = []
    for inside, colour in shapes:
        if colour is None:
            for element in reversed(elements):
                if element[0].path is not None:
                    element[2].append(inside.path)
                    break
        else:
            elements.append((inside, colour, []))
    body = ""
    for inside, colour, holes in elements:
        fill = "#%02x%02x%02x" % colour
        if holes:
            body += '<path fill-rule="evenodd" fill="%s" d="%s%s"/>' % (fill, inside.path, "".join(holes))
        else:
            body += inside.svg.format(fill=fill)
    return ('<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" width="%d" '
            'height="%d" viewBox="0 0 %d %d">%s</svg>\n' % (units, units, units, units, body))


def write_svgs(folder, names):
    icons = dict((name, (units, shapes)) for name, units, shapes in ICONS)
    for name in names:
        units, shapes = icons[name]
        with open("%s/%s.svg" % (folder, name), "w") as f:
            f.write(to_svg(units, shapes))


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--svg":
        write_svgs(sys.argv[2], sys.argv[3:])
        return
    out = []
    out.append("// Generated by engine/ui/MakeIcons.py; do not edit.\n")
    out.append('#include "engine/ui/IconData.h"\n\nnamespace vl {\nnamespace ui {\nnamespace {\n\n')
    entries = []
    for dpi, scale in ((96, 1), (192, 2)):
        for name, units, shapes in ICONS:
            n, pixels = draw(shapes, units, scale)
            data = png(n, pixels, dpi)
            var = "%s_%d_png" % (name, dpi)
            body = ",".join(str(c) for c in data)
            out.append("const uint8_t %s[] = {%s};\n" % (var, body))
            entries.append('    {"%s", %d, %s, sizeof(%s)},\n' % (name, dpi, var, var))
    out.append("\n} // namespace\n\nconst std::vector<IconFile>& getIconFiles() {\n")
    out.append("    static const std::vector<IconFile> files = {\n")
    out.extend(entries)
    out.append("    };\n    return files;\n}\n\n} // namespace ui\n} // namespace vl\n")
    with open(sys.argv[1], "w") as f:
        f.write("".join(out))


if __name__ == "__main__":
    main()
