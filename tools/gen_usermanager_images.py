#!/usr/bin/python3
"""Draws the user page's images into skin/res: the list's row backgrounds (normal and pressed,
beside the ticked one of gen_addrbook_images.py) and the three marks of the password hints
(untouched, broken, kept). The shapes and the PNG writer are the frame images'
(gen_frame_images.py); no randomness, the same files every run:
python3 tools/gen_usermanager_images.py [--out FOLDER]   (default: skin/res)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_frame_images import ROOT, coverage, disc, minus, png, ring, stroke, union  # noqa: E402

SIZE = 32

# The hint marks: (pictogram, colour).
MARKS = {
    "CheckNormal": (ring(0.5, 0.5, 0.4, 0.1), (0x8F, 0xA3, 0xBA)),
    "CheckNo": (minus(disc(0.5, 0.5, 0.44),
                      union(stroke([(0.32, 0.32), (0.68, 0.68)], 0.1),
                            stroke([(0.68, 0.32), (0.32, 0.68)], 0.1))), (0xE0, 0x4F, 0x4F)),
    "CheckYes": (minus(disc(0.5, 0.5, 0.44),
                       stroke([(0.28, 0.52), (0.44, 0.68), (0.74, 0.34)], 0.1)),
                 (0x3C, 0xC8, 0x6E)),
}


def mark(test, colour):
    def pixel(x, y):
        return colour + (round(255 * coverage(test, x, y, SIZE, 0)),)
    return pixel


def row(fill, edge):
    def pixel(x, y):
        return (edge if y >= SIZE - 2 else fill) + (255,)
    return pixel


def main(root=ROOT):
    lists = os.path.join(root, "list")
    png(os.path.join(lists, "item_normal.png"), SIZE, SIZE,
        row((0x24, 0x36, 0x4C), (0x1B, 0x28, 0x38)))
    png(os.path.join(lists, "item_down.png"), SIZE, SIZE,
        row((0x2C, 0x44, 0x60), (0x1B, 0x28, 0x38)))
    folder = os.path.join(root, "usermanager")
    for name, (test, colour) in MARKS.items():
        png(os.path.join(folder, name + ".png"), SIZE, SIZE, mark(test, colour))


if __name__ == "__main__":
    main(sys.argv[2] if len(sys.argv) == 3 and sys.argv[1] == "--out" else ROOT)
