#!/usr/bin/env python3
"""Writes the demo PDF: three landscape pages, each with a title, a line of text and a
coloured frame, drawn with the PDF's standard Helvetica font.

Usage: MakeDemoPdf.py OUTPUT.pdf
"""

import sys

PAGES = [
    ("Mirelo Player", "A demo document: step through its pages like frames.", (0.17, 0.45, 0.85)),
    ("Page 2", "Draw on a page and write a note, as on a frame of a movie.", (0.85, 0.45, 0.17)),
    ("Page 3", "Compare pages, zoom and export the notes as a PDF.", (0.20, 0.70, 0.35)),
]
WIDTH, HEIGHT = 842, 595  # A4 landscape, in points


def escape(text):
    return text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")


def page_stream(title, line, colour):
    r, g, b = colour
    return "\n".join([
        "0.1 0.1 0.1 rg 0 0 %d %d re f" % (WIDTH, HEIGHT),
        "%.2f %.2f %.2f RG 12 w 40 40 %d %d re S" % (r, g, b, WIDTH - 80, HEIGHT - 80),
        "BT /F1 54 Tf 1 1 1 rg 90 380 Td (%s) Tj ET" % escape(title),
        "BT /F1 22 Tf 0.85 0.85 0.85 rg 90 320 Td (%s) Tj ET" % escape(line),
    ]).encode("ascii")


def build():
    objects = []  # bodies, object number = index + 1

    def add(body):
        objects.append(body)
        return len(objects)

    catalog = add(None)
    pages = add(None)
    font = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    kids = []
    for title, line, colour in PAGES:
        stream = page_stream(title, line, colour)
        content = add(b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream")
        kids.append(add(("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %d %d] "
                         "/Resources << /Font << /F1 %d 0 R >> >> /Contents %d 0 R >>"
                         % (pages, WIDTH, HEIGHT, font, content)).encode("ascii")))
    objects[catalog - 1] = ("<< /Type /Catalog /Pages %d 0 R >>" % pages).encode("ascii")
    objects[pages - 1] = ("<< /Type /Pages /Kids [%s] /Count %d >>"
                          % (" ".join("%d 0 R" % k for k in kids), len(kids))).encode("ascii")

    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, catalog, xref)
    return bytes(out)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "wb") as f:
        f.write(build())


if __name__ == "__main__":
    main()
