#!/usr/bin/python3
"""Draws the main frame's images into skin/res: the page-title icons (res/title, 48 by 48) and
the two states of the message tip (res/public, 40 by 40). Standard library only; run it again
after changing a colour or a shape:  python3 tools/gen_frame_images.py
"""
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "skin", "res")

# Title icons: a rounded square in the page's colour with a white mark of the given shape.
TITLES = {
    "imgMessage": ((0x2E, 0x7B, 0xD6), "bar"),
    "imgServer": ((0x3A, 0x9A, 0x6B), "rows"),
    "imgAddrbook": ((0xD6, 0x8A, 0x2E), "rows"),
    "imgInvite": ((0x8A, 0x5C, 0xD6), "plus"),
    "imgConfTemp": ((0x2E, 0xA8, 0xB8), "rows"),
    "imgConfCtrl": ((0xC6, 0x4B, 0x4B), "dot"),
    "imgRoomCtrl": ((0x4B, 0x8F, 0xC6), "dot"),
    "imgUserManage": ((0x6B, 0x7F, 0x96), "dot"),
    "imgSelfSet": ((0x96, 0x6B, 0x7F), "plus"),
    "imgSelWatch": ((0x2E, 0x7B, 0xD6), "dot"),
    "imgCenterCtrl": ((0x3A, 0x9A, 0x6B), "plus"),
    "imgSysCfg": ((0x6B, 0x7F, 0x96), "plus"),
}


def png(path, width, height, pixel):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def inside_rounded(x, y, size, radius):
    cx = min(max(x, radius), size - 1 - radius)
    cy = min(max(y, radius), size - 1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def mark(shape, x, y):
    if shape == "bar":
        return 14 <= x < 34 and 20 <= y < 28
    if shape == "rows":
        return 12 <= x < 36 and (y // 6) % 2 == 0 and 12 <= y < 36
    if shape == "plus":
        return (21 <= x < 27 and 12 <= y < 36) or (21 <= y < 27 and 12 <= x < 36)
    return (x - 24) ** 2 + (y - 24) ** 2 <= 81


def title_icon(colour, shape):
    def pixel(x, y):
        if not inside_rounded(x, y, 48, 10):
            return (0, 0, 0, 0)
        if mark(shape, x, y):
            return (255, 255, 255, 255)
        return colour + (255,)
    return pixel


def tip(colour):
    def pixel(x, y):
        d = (x - 19.5) ** 2 + (y - 19.5) ** 2
        return colour + (255,) if d <= 18 * 18 else (0, 0, 0, 0)
    return pixel


def main():
    for name, (colour, shape) in TITLES.items():
        png(os.path.join(ROOT, "title", name + ".png"), 48, 48, title_icon(colour, shape))
    png(os.path.join(ROOT, "public", "tip_normal.png"), 40, 40, tip((0xF0, 0xA0, 0x30)))
    png(os.path.join(ROOT, "public", "tip_down.png"), 40, 40, tip((0xE0, 0x40, 0x30)))


if __name__ == "__main__":
    main()
