#!/usr/bin/env python3
"""Writes the small test images of the window kit's tests (standard library only).

corner.png  8x8 opaque red, with a 2x2 blue block at the top-left corner and a half
            transparent white pixel at (7,7)
green.bmp   4x4 24-bit green
two.gif     4x4, two frames: yellow first, then blue
mosaic/     a horizontal mosaic: Mosic_left.png 10x8 blue, Mosic_middle.png 30x8 (left
            half red, right half yellow), Mosic_right.png 10x8 green
"""
import os
import struct
import zlib


def png(path, w, h, pixel):
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw)))
        f.write(chunk(b"IEND", b""))


def bmp(path, w, h, rgb):
    row = b"".join(bytes((rgb[2], rgb[1], rgb[0])) for _ in range(w))
    row += b"\0" * ((4 - len(row) % 4) % 4)
    data = row * h
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def gif_frame(index, w, h):
    # LZW with minimum code size 2: a clear code before every second literal keeps the
    # code width at 3 bits.
    codes = []
    for i in range(w * h):
        if i % 2 == 0:
            codes.append(4)
        codes.append(index)
    codes.append(5)
    bits, nbits, out = 0, 0, bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += 3
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    desc = b"\x2c" + struct.pack("<HHHHB", 0, 0, w, h, 0)
    gce = b"\x21\xf9\x04\x00" + struct.pack("<H", 10) + b"\x00\x00"
    return gce + desc + b"\x02" + bytes([len(out)]) + bytes(out) + b"\x00"


def gif(path, w, h):
    palette = bytes((255, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0))  # yellow, blue, black, black
    with open(path, "wb") as f:
        f.write(b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF1, 0, 0) + palette)
        f.write(gif_frame(0, w, h) + gif_frame(1, w, h) + b"\x3b")


def corner(x, y):
    if x < 2 and y < 2:
        return (0, 0, 255, 255)
    if x == 7 and y == 7:
        return (255, 255, 255, 128)
    return (255, 0, 0, 255)


png("corner.png", 8, 8, corner)
bmp("green.bmp", 4, 4, (0, 255, 0))
gif("two.gif", 4, 4)

os.makedirs("mosaic", exist_ok=True)
png("mosaic/Mosic_left.png", 10, 8, lambda x, y: (0, 0, 255, 255))
png("mosaic/Mosic_middle.png", 30, 8, lambda x, y: (255, 0, 0, 255) if x < 15 else (255, 255, 0, 255))
png("mosaic/Mosic_right.png", 10, 8, lambda x, y: (0, 255, 0, 255))
