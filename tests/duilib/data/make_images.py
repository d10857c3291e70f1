#!/usr/bin/env python3
"""Writes the small test images of the window kit's tests (standard library only).

corner.png  8x8 opaque red, with a 2x2 blue block at the top-left corner and a half
            transparent white pixel at (7,7)
green.bmp   4x4 24-bit green
two.gif     4x4, two frames: yellow first, then blue
delays.gif  4x4, three frames (yellow, blue, red) with delays of 2, 5 and 0 hundredths
slow.gif    4x4, two frames (yellow, blue) of 15 hundredths each
partial.gif 4x4, a yellow frame, then a 3x4 frame at x=1 kept over it: its first column
            transparent, the rest blue
mosaic/     a horizontal mosaic: Mosic_left.png 10x8 blue, Mosic_middle.png 30x8 (left
            half red, right half yellow), Mosic_right.png 10x8 green
mosaicrows/ the three rows (normal, focused or hot, disabled) of a horizontal mosaic
vmosaic/    a vertical mosaic
scroll/     a scroll-bar mosaic skin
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


def gif_frame(index, w, h, delay=10, x=0, y=0, pixel=None, transparent=None):
    # LZW with minimum code size 2: a clear code before every second literal keeps the
    # code width at 3 bits.
    codes = []
    for i in range(w * h):
        if i % 2 == 0:
            codes.append(4)
        codes.append(index if pixel is None else pixel(i % w, i // w))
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
    desc = b"\x2c" + struct.pack("<HHHHB", x, y, w, h, 0)
    # Disposal 1 (keep the frame) and the transparency flag when an index is given.
    packed = 0x04 | (1 if transparent is not None else 0)
    if transparent is None and delay == 10:
        packed = 0
    gce = b"\x21\xf9\x04" + struct.pack("<BHB", packed, delay, transparent or 0) + b"\x00"
    return gce + desc + b"\x02" + bytes([len(out)]) + bytes(out) + b"\x00"


def gif(path, w, h, frames=None, third=(0, 0, 0)):
    palette = bytes((255, 255, 0, 0, 0, 255) + third + (0, 0, 0))  # yellow, blue, third, black
    if frames is None:
        frames = gif_frame(0, w, h) + gif_frame(1, w, h)
    with open(path, "wb") as f:
        f.write(b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF1, 0, 0) + palette)
        f.write(frames + b"\x3b")


def corner(x, y):
    if x < 2 and y < 2:
        return (0, 0, 255, 255)
    if x == 7 and y == 7:
        return (255, 255, 255, 128)
    return (255, 0, 0, 255)


png("corner.png", 8, 8, corner)
bmp("green.bmp", 4, 4, (0, 255, 0))
gif("two.gif", 4, 4)
gif("delays.gif", 4, 4, gif_frame(0, 4, 4, 2) + gif_frame(1, 4, 4, 5) + gif_frame(2, 4, 4, 0),
    third=(255, 0, 0))
gif("slow.gif", 4, 4, gif_frame(0, 4, 4, 15) + gif_frame(1, 4, 4, 15))
gif("partial.gif", 4, 4, gif_frame(0, 4, 4) +
    gif_frame(1, 3, 4, 10, 1, 0, lambda x, y: 3 if x == 0 else 1, transparent=3))

os.makedirs("mosaic", exist_ok=True)
png("mosaic/Mosic_left.png", 10, 8, lambda x, y: (0, 0, 255, 255))
png("mosaic/Mosic_middle.png", 30, 8, lambda x, y: (255, 0, 0, 255) if x < 15 else (255, 255, 0, 255))
png("mosaic/Mosic_right.png", 10, 8, lambda x, y: (0, 255, 0, 255))

# mosaicrows/: all three rows of a horizontal mosaic, 10, 30 and 10 pixels wide and 8 high:
# normal (blue, red, green), focused or hot (cyan, magenta, white) and disabled (dark, mid
# and light grey).
os.makedirs("mosaicrows", exist_ok=True)
for prefix, colours in (("Mosic", ((0, 0, 255), (255, 0, 0), (0, 255, 0))),
                        ("MosicSel", ((0, 255, 255), (255, 0, 255), (255, 255, 255))),
                        ("MosicDisable", ((64, 64, 64), (128, 128, 128), (192, 192, 192)))):
    for name, w, rgb in zip(("left", "middle", "right"), (10, 30, 10), colours):
        png("mosaicrows/%s_%s.png" % (prefix, name), w, 8, lambda x, y, c=rgb: c + (255,))

# vmosaic/: a vertical mosaic, MosicV_top.png 8x10 blue, MosicV_middle.png 8x30 red,
# MosicV_bottom.png 8x10 green.
os.makedirs("vmosaic", exist_ok=True)
png("vmosaic/MosicV_top.png", 8, 10, lambda x, y: (0, 0, 255, 255))
png("vmosaic/MosicV_middle.png", 8, 30, lambda x, y: (255, 0, 0, 255))
png("vmosaic/MosicV_bottom.png", 8, 10, lambda x, y: (0, 255, 0, 255))

# scroll/: a scroll-bar skin. Vertical: background 12 wide (top blue 12x6, middle red 12x20,
# bottom green 12x6), thumb 6 wide (top cyan 6x4, middle yellow 6x10, bottom magenta 6x4),
# the down images and button 1 white, button 2 missing. Horizontal ("h"): background 10
# high (left blue 6x10, middle red 20x10, right green 6x10), thumb 4 high (cyan 4x4, yellow
# 10x4, magenta 4x4), no buttons.
os.makedirs("scroll", exist_ok=True)
solid = lambda rgb: (lambda x, y: rgb + (255,))
for name, w, h, rgb in (("bkg_top", 12, 6, (0, 0, 255)), ("bkg_middle", 12, 20, (255, 0, 0)),
                        ("bkg_bottom", 12, 6, (0, 255, 0)), ("normal_top", 6, 4, (0, 255, 255)),
                        ("normal_middle", 6, 10, (255, 255, 0)),
                        ("normal_bottom", 6, 4, (255, 0, 255)), ("down_top", 6, 4, (255, 255, 255)),
                        ("down_middle", 6, 10, (255, 255, 255)),
                        ("down_bottom", 6, 4, (255, 255, 255)), ("normal_btn1", 12, 12, (255, 255, 255)),
                        ("down_btn1", 12, 12, (255, 255, 255))):
    png("scroll/scroll_%s.png" % name, w, h, solid(rgb))
for name, w, h, rgb in (("bkg_top", 6, 10, (0, 0, 255)), ("bkg_middle", 20, 10, (255, 0, 0)),
                        ("bkg_bottom", 6, 10, (0, 255, 0)), ("normal_top", 4, 4, (0, 255, 255)),
                        ("normal_middle", 10, 4, (255, 255, 0)),
                        ("normal_bottom", 4, 4, (255, 0, 255))):
    png("scroll/hscroll_%s.png" % name, w, h, solid(rgb))
