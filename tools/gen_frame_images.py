#!/usr/bin/python3
"""Draws the main frame's images into skin/res: the page-title icons (res/title, 48 by 48), the
two states of the message tip (res/public, 40 by 40), the log download's picture
(res/public/download.png, 96 by 96) and the main menu's button icons
(res/mainmenu, 40 by 40, white on transparent); for the room control, the temperature digits
(res/centerctrl/0.png to 9.png, 40 by 64) and the power notice's refresh mark
(res/public/refresh.png, 80 by 80) and the air conditioners' wind levels (airvolume1 to
airvolume4, airvolume_full and airvolume_off at the skin's top, 120 by 48, under those bare
names). Standard library only, no randomness: the same
files every run. Run it again after changing a colour or a shape:
python3 tools/gen_frame_images.py [--out FOLDER]   (default: skin/res)
"""
import math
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


# ---- pictograms ------------------------------------------------------------------------------
# A pictogram is a test of a point (u, v) of the unit square (v down); it is drawn 4 by 4
# supersampled, so its edges are smooth.

def _seg_dist(u, v, a, b):
    (x0, y0), (x1, y1) = a, b
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy)))
    return math.hypot(u - x0 - t * dx, v - y0 - t * dy)


def stroke(points, width):
    """A polyline of the given width with round ends."""
    def test(u, v):
        return any(_seg_dist(u, v, points[i], points[i + 1]) <= width / 2
                   for i in range(len(points) - 1))
    return test


def disc(cx, cy, r):
    return lambda u, v: (u - cx) ** 2 + (v - cy) ** 2 <= r * r


def ring(cx, cy, r, width):
    return lambda u, v: abs(math.hypot(u - cx, v - cy) - r) <= width / 2


def box(x0, y0, x1, y1):
    return lambda u, v: x0 <= u <= x1 and y0 <= v <= y1


def frame(x0, y0, x1, y1, width):
    return lambda u, v: box(x0, y0, x1, y1)(u, v) and not box(
        x0 + width, y0 + width, x1 - width, y1 - width)(u, v)


def union(*tests):
    return lambda u, v: any(t(u, v) for t in tests)


def minus(a, b):
    return lambda u, v: a(u, v) and not b(u, v)


def person(cx, top, size):
    """A head and the shoulders under it."""
    head = disc(cx, top + size * 0.22, size * 0.2)
    body = minus(disc(cx, top + size * 0.95, size * 0.42), box(0, top + size * 0.95, 1, 2))
    return union(head, body)


def handset(angle):
    """A telephone handset: an arc with an ear and a mouth piece, turned by angle degrees."""
    a = math.radians(angle)

    def turned(u, v):
        x, y = u - 0.5, v - 0.56
        return (0.5 + x * math.cos(a) + y * math.sin(a), 0.56 - x * math.sin(a) + y * math.cos(a))

    angles = [math.radians(205 + 13 * i) for i in range(11)]
    arc = stroke([(0.5 + 0.36 * math.cos(t), 0.74 + 0.36 * math.sin(t)) for t in angles], 0.14)
    left = (0.5 + 0.36 * math.cos(angles[0]), 0.74 + 0.36 * math.sin(angles[0]))
    right = (1 - left[0], left[1])
    ends = union(stroke([left, (left[0] - 0.02, left[1] + 0.1)], 0.2),
                 stroke([right, (right[0] + 0.02, right[1] + 0.1)], 0.2))
    shape = union(arc, ends)
    return lambda u, v: shape(*turned(u, v))


def chevron(up):
    y0, y1 = (0.62, 0.34) if up else (0.38, 0.66)
    return stroke([(0.22, y0), (0.5, y1), (0.78, y0)], 0.12)


def gear():
    def test(u, v):
        x, y = u - 0.5, v - 0.5
        r = math.hypot(x, y)
        teeth = 0.44 if math.cos(8 * math.atan2(y, x)) > 0.2 else 0.34
        return 0.14 < r <= teeth
    return test


GLYPHS = {
    "Call": handset(-45),
    "EndConf": handset(0),
    "AttendMeet": union(frame(0.5, 0.12, 0.88, 0.88, 0.09),
                        stroke([(0.1, 0.5), (0.6, 0.5)], 0.1),
                        stroke([(0.44, 0.34), (0.6, 0.5), (0.44, 0.66)], 0.1)),
    "CreateConf": union(ring(0.5, 0.5, 0.38, 0.09),
                        box(0.45, 0.28, 0.55, 0.72), box(0.28, 0.45, 0.72, 0.55)),
    "InviteDov": union(person(0.4, 0.14, 0.7),
                       box(0.74, 0.2, 0.82, 0.5), box(0.63, 0.31, 0.93, 0.39)),
    "RoomCtrl": union(frame(0.1, 0.16, 0.9, 0.7, 0.08), box(0.46, 0.7, 0.54, 0.82),
                      box(0.3, 0.8, 0.7, 0.87)),
    "ConfCtrl": union(person(0.5, 0.16, 0.62), person(0.2, 0.3, 0.46), person(0.8, 0.3, 0.46)),
    "Extend": chevron(True),
    "Back": chevron(False),
    "Msg": union(box(0.1, 0.18, 0.9, 0.7), stroke([(0.3, 0.66), (0.26, 0.86), (0.5, 0.68)], 0.08)),
    "SysCfg": gear(),
}


def coverage(test, x, y, scale, offset):
    """How much of the pixel (x, y) the pictogram covers, 0 to 1 (4 by 4 samples)."""
    hits = 0
    for sy in range(4):
        for sx in range(4):
            u = ((x + (sx + 0.5) / 4) - offset) / scale
            v = ((y + (sy + 0.5) / 4) - offset) / scale
            hits += 1 if 0 <= u <= 1 and 0 <= v <= 1 and test(u, v) else 0
    return hits / 16


def menu_icon(test):
    """A white pictogram on transparent, 40 by 40, 4 pixels margin."""
    def pixel(x, y):
        a = coverage(test, x, y, 32, 4)
        return (255, 255, 255, round(255 * a))
    return pixel


# Title icons with a pictogram for a mark.
GLYPH_TITLES = {
    "imgCall": ((0x3A, 0x9A, 0x6B), "Call"),
    "imgAttendConf": ((0x2E, 0x7B, 0xD6), "AttendMeet"),
    "imgCreateconf": ((0xD6, 0x8A, 0x2E), "CreateConf"),
}


def glyph_title_icon(colour, glyph):
    def pixel(x, y):
        if not inside_rounded(x, y, 48, 10):
            return (0, 0, 0, 0)
        a = coverage(GLYPHS[glyph], x, y, 30, 9)
        return tuple(round(c + (255 - c) * a) for c in colour) + (255,)
    return pixel


def download_icon():
    """The log download's notice picture: a white arrow into a tray on a blue disc, 96 by 96."""
    mark = union(stroke([(0.5, 0.22), (0.5, 0.62)], 0.09),
                 stroke([(0.33, 0.46), (0.5, 0.63), (0.67, 0.46)], 0.09),
                 stroke([(0.25, 0.62), (0.25, 0.76), (0.75, 0.76), (0.75, 0.62)], 0.07))

    def pixel(x, y):
        inside = coverage(disc(0.5, 0.5, 0.5), x, y, 96, 0)
        if inside == 0:
            return (0, 0, 0, 0)
        a = coverage(mark, x, y, 96, 0)
        colour = (0x2E, 0x7B, 0xD6)
        return tuple(round(c + (255 - c) * a) for c in colour) + (round(255 * inside),)
    return pixel


# ---- room control ----
# Seven-segment digits for the room temperature, white on transparent, 40 by 64.
SEGMENTS = {"a": box(0.18, 0.02, 0.82, 0.1), "b": box(0.78, 0.06, 0.9, 0.48),
            "c": box(0.78, 0.52, 0.9, 0.94), "d": box(0.18, 0.9, 0.82, 0.98),
            "e": box(0.1, 0.52, 0.22, 0.94), "f": box(0.1, 0.06, 0.22, 0.48),
            "g": box(0.18, 0.46, 0.82, 0.54)}
DIGIT_SEGMENTS = ["abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg",
                  "abcdfg"]


def digit(n):
    test = union(*(SEGMENTS[s] for s in DIGIT_SEGMENTS[n]))

    def pixel(x, y):
        hits = 0
        for sy in range(4):
            for sx in range(4):
                u = (x + (sx + 0.5) / 4) / 40
                v = (y + (sy + 0.5) / 4) / 64
                hits += 1 if test(u, v) else 0
        return (255, 255, 255, round(255 * hits / 16))
    return pixel


# The refresh mark of the power notice: an open ring with an arrow head.
REFRESH = union(minus(ring(0.5, 0.5, 0.36, 0.1), box(0.5, 0.0, 1.0, 0.45)),
                stroke([(0.5, 0.04), (0.66, 0.14), (0.5, 0.26)], 0.08))


# The wind level of an air conditioner: five rising bars, the first n lit; "off" all dim. Written
# at the skin's top under their bare names, which the page gives as background images.
def wind_bars(lit):
    def pixel(x, y):
        bar = x // 24
        if bar > 4 or x % 24 >= 18:
            return (0, 0, 0, 0)
        top = 44 - 8 * (bar + 1)
        if y < top or y >= 46:
            return (0, 0, 0, 0)
        return (0x3A, 0xC0, 0x7B, 255) if bar < lit else (0x5A, 0x6B, 0x7D, 255)
    return pixel


WIND_IMAGES = {"airvolume1": 1, "airvolume2": 2, "airvolume3": 3, "airvolume4": 4,
               "airvolume_full": 5, "airvolume_off": 0}


def main(root=ROOT):
    for name, (colour, shape) in TITLES.items():
        png(os.path.join(root, "title", name + ".png"), 48, 48, title_icon(colour, shape))
    for name, (colour, glyph) in GLYPH_TITLES.items():
        png(os.path.join(root, "title", name + ".png"), 48, 48, glyph_title_icon(colour, glyph))
    for name, test in GLYPHS.items():
        png(os.path.join(root, "mainmenu", name + ".png"), 40, 40, menu_icon(test))
    png(os.path.join(root, "public", "tip_normal.png"), 40, 40, tip((0xF0, 0xA0, 0x30)))
    png(os.path.join(root, "public", "tip_down.png"), 40, 40, tip((0xE0, 0x40, 0x30)))
    png(os.path.join(root, "public", "download.png"), 96, 96, download_icon())
    for n in range(10):
        png(os.path.join(root, "centerctrl", "%d.png" % n), 40, 64, digit(n))
    for name, lit in WIND_IMAGES.items():
        png(os.path.join(root, "..", name), 120, 48, wind_bars(lit))
    png(os.path.join(root, "public", "refresh.png"), 80, 80,
        lambda x, y: (255, 255, 255, round(255 * coverage(REFRESH, x / 2, y / 2, 32, 4))))


if __name__ == "__main__":
    import sys
    main(sys.argv[2] if len(sys.argv) == 3 and sys.argv[1] == "--out" else ROOT)
