#!/usr/bin/python3
"""Draws the poll and roll-call tabs' images into skin/res/confctrl/confpoll and confroll.

Poll buttons, 160 by 64, a pictogram on a rounded plate: "beginpoll" (a play triangle, green),
"stoppoll" (a square, red), "pausepoll" (two bars, blue-grey), "restartpoll" (a play triangle,
blue-grey); the "_select" images (pressed) are brighter. Roll-call marks, 40 by 40: "attend" (a
tick on green), "absent" (a cross on red), "icon" and "icon_sel" (the row's selection dot, hollow
and filled). The shapes and the PNG writer are the frame images' (gen_frame_images.py); no
randomness, the same files every run:
python3 tools/gen_confpoll_images.py [--out FOLDER]   (default: skin/res)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_frame_images import ROOT, box, coverage, disc, png, ring, stroke, union  # noqa: E402

W, H = 160, 64


def triangle(u, v):
    # A play triangle pointing right, in the unit square.
    return 0.3 <= u <= 0.75 and abs(v - 0.5) <= (0.75 - u) * 0.55


SHAPES = {
    "play": triangle,
    "square": box(0.3, 0.3, 0.7, 0.7),
    "bars": union(box(0.3, 0.28, 0.43, 0.72), box(0.57, 0.28, 0.7, 0.72)),
}

BUTTONS = {
    "beginpoll": ("play", (0x2F, 0x7D, 0x57), (0x3A, 0x9A, 0x6B)),
    "stoppoll": ("square", (0x9A, 0x33, 0x33), (0xC0, 0x44, 0x44)),
    "pausepoll": ("bars", (0x2E, 0x4A, 0x69), (0x3D, 0x63, 0x8C)),
    "restartpoll": ("play", (0x2E, 0x4A, 0x69), (0x3D, 0x63, 0x8C)),
}

MARKS = {
    "attend": (stroke([(0.25, 0.52), (0.43, 0.7), (0.76, 0.32)], 0.12), (0x3A, 0x9A, 0x6B)),
    "absent": (union(stroke([(0.3, 0.3), (0.7, 0.7)], 0.12), stroke([(0.7, 0.3), (0.3, 0.7)], 0.12)),
               (0xC0, 0x44, 0x44)),
}


def plate(shape, fill):
    ink = (0xFF, 0xFF, 0xFF)

    def pixel(x, y):
        cx = min(max(x, 12), W - 13)
        cy = min(max(y, 12), H - 13)
        if (x - cx) ** 2 + (y - cy) ** 2 > 144:
            return (0, 0, 0, 0)
        mx = x - (W - H) // 2
        a = coverage(SHAPES[shape], mx, y, H, 0) if 0 <= mx < H else 0.0
        return tuple(round(f + (i - f) * a) for f, i in zip(fill, ink)) + (255,)
    return pixel


def mark(shape, fill, size=40):
    ink = (0xFF, 0xFF, 0xFF)
    round_plate = disc(0.5, 0.5, 0.48)

    def pixel(x, y):
        p = coverage(round_plate, x, y, size, 0)
        if p == 0:
            return (0, 0, 0, 0)
        a = coverage(shape, x, y, size, 0)
        return tuple(round(f + (i - f) * a) for f, i in zip(fill, ink)) + (round(255 * p),)
    return pixel


def dot(filled, size=40):
    colour = (0x4F, 0xC3, 0xF7)
    shape = disc(0.5, 0.5, 0.3) if filled else ring(0.5, 0.5, 0.26, 0.08)

    def pixel(x, y):
        a = coverage(shape, x, y, size, 0)
        return colour + (round(255 * a),)
    return pixel


def main(root=ROOT):
    for name, (shape, normal, select) in BUTTONS.items():
        folder = os.path.join(root, "confctrl", "confpoll")
        png(os.path.join(folder, name + ".png"), W, H, plate(shape, normal))
        png(os.path.join(folder, name + "_select.png"), W, H, plate(shape, select))
    folder = os.path.join(root, "confctrl", "confroll")
    for name, (shape, fill) in MARKS.items():
        png(os.path.join(folder, name + ".png"), 40, 40, mark(shape, fill))
    png(os.path.join(folder, "icon.png"), 40, 40, dot(False))
    png(os.path.join(folder, "icon_sel.png"), 40, 40, dot(True))


if __name__ == "__main__":
    main(sys.argv[2] if len(sys.argv) == 3 and sys.argv[1] == "--out" else ROOT)
