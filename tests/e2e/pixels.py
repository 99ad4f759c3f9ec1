#!/usr/bin/env python3
"""Screenshots of the X screen and the few measurements the end-to-end tests make on them.

A module for the soak and a command line for the shell test:
    pixels.py shot OUT.ppm                        the whole screen
    pixels.py png IN.ppm X Y W H OUT.png          a rectangle of a shot, as PNG
    pixels.py count IN.ppm X Y W H COLOUR [TOL]   pixels within TOL (per channel) of COLOUR "r,g,b"
    pixels.py reddish IN.ppm X Y W H              strongly red pixels (the red "X", the stop icon)
    pixels.py bluish IN.ppm X Y W H               pixels with clearly more blue than red (a focus frame)
    pixels.py dark IN.ppm X Y W H                 near-black pixels (text on a light or teal ground)
    pixels.py diff A.ppm AX AY B.ppm BX BY W H    pixels that differ between two rectangles
Rectangles are in screen coordinates; the shell test adds each window's client origin itself.
Only the standard library, and ImageMagick's import for the grab.
"""

import struct
import subprocess
import sys
import zlib


class Image:
    def __init__(self, width, height, data):
        self.width = width
        self.height = height
        self.data = data  # RGB, 3 bytes a pixel, rows top to bottom

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return self.data[i], self.data[i + 1], self.data[i + 2]

    def crop(self, x, y, w, h):
        if x < 0 or y < 0 or w <= 0 or h <= 0 or x + w > self.width or y + h > self.height:
            raise ValueError(f"rectangle {w}x{h}+{x}+{y} outside the {self.width}x{self.height} image")
        rows = [self.data[3 * ((y + r) * self.width + x):3 * ((y + r) * self.width + x + w)] for r in range(h)]
        return Image(w, h, b"".join(rows))

    def pixels(self):
        d = self.data
        return ((d[i], d[i + 1], d[i + 2]) for i in range(0, len(d), 3))

    def count(self, predicate):
        return sum(1 for p in self.pixels() if predicate(p))

    def write_png(self, path):
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        stride = 3 * self.width
        raw = b"".join(b"\0" + self.data[r * stride:(r + 1) * stride] for r in range(self.height))
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                    + chunk(b"IEND", b""))


def read_ppm(path):
    with open(path, "rb") as f:
        blob = f.read()
    # Header: magic, width, height, maxval, each separated by whitespace, then one whitespace byte.
    fields, pos = [], 0
    while len(fields) < 4:
        while blob[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not blob[pos:pos + 1].isspace():
            pos += 1
        fields.append(blob[start:pos])
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return Image(width, height, blob[pos + 1:pos + 1 + 3 * width * height])


def shot(path):
    """Grabs the whole screen, which is what the user sees, windows over windows included."""
    subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", f"ppm:{path}"], check=True)
    return read_ppm(path)


def near(colour, tol):
    r, g, b = colour
    return lambda p: abs(p[0] - r) <= tol and abs(p[1] - g) <= tol and abs(p[2] - b) <= tol


def reddish(p):
    return p[0] >= 200 and p[1] <= 80 and p[2] <= 80


def bluish(p):
    return p[2] >= p[0] + 60


def dark(p):
    return p[0] <= 60 and p[1] <= 60 and p[2] <= 60


def differing(a, b):
    if (a.width, a.height) != (b.width, b.height):
        raise ValueError("rectangles of different sizes")
    da, db = a.data, b.data
    return sum(1 for i in range(0, len(da), 3) if da[i:i + 3] != db[i:i + 3])


def _rect(args):
    return [int(v) for v in args[:4]]


def main(argv):
    command, args = argv[1], argv[2:]
    if command == "shot":
        shot(args[0])
    elif command == "png":
        read_ppm(args[0]).crop(*_rect(args[1:5])).write_png(args[5])
    elif command == "count":
        colour = tuple(int(v) for v in args[5].split(","))
        tol = int(args[6]) if len(args) > 6 else 0
        print(read_ppm(args[0]).crop(*_rect(args[1:5])).count(near(colour, tol)))
    elif command in ("reddish", "bluish", "dark"):
        print(read_ppm(args[0]).crop(*_rect(args[1:5])).count(globals()[command]))
    elif command == "diff":
        w, h = int(args[6]), int(args[7])
        a = read_ppm(args[0]).crop(int(args[1]), int(args[2]), w, h)
        b = read_ppm(args[3]).crop(int(args[4]), int(args[5]), w, h)
        print(differing(a, b))
    else:
        raise SystemExit(f"unknown command {command}")


if __name__ == "__main__":
    main(sys.argv)
