#!/usr/bin/python3
"""Writes the date picker's images into skin/res/calendar/: bktoday.png, today's mark behind its
day number (a filled disc, transparent around it), and bkselect.png, the chosen day's ring. Run
it again after a change of the design."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "skin", "res", "calendar")


def png(width, height, pixel):
    """An RGBA PNG whose pixel (x, y) is pixel(x, y) as (r, g, b, a)."""
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width))
                    for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    head = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(rows, 9)) +
            chunk(b"IEND", b""))


def disc(width, height, radius, colour, hole=0):
    """A disc of the colour; with a hole, a ring of that inner radius."""
    cx, cy = (width - 1) / 2, (height - 1) / 2

    def pixel(x, y):
        # Four samples a pixel soften the edge.
        inside = sum(hole ** 2 < ((x + dx - cx) ** 2 + (y + dy - cy) ** 2) <= radius ** 2
                     for dx in (-0.25, 0.25) for dy in (-0.25, 0.25))
        return colour[:3] + (colour[3] * inside // 4,)
    return png(width, height, pixel)


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "bktoday.png"), "wb") as f:
        f.write(disc(56, 48, 21, (0x0F, 0x6F, 0xC6, 0xFF)))
    with open(os.path.join(OUT, "bkselect.png"), "wb") as f:
        f.write(disc(56, 48, 22, (0xF5, 0xA6, 0x23, 0xFF), hole=19))


if __name__ == "__main__":
    main()
