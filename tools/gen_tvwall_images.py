#!/usr/bin/python3
"""Draws the TV-wall tab's images into skin/res: the background of a channel whose decoder is
not registered (res/confctrl/tvwall/bg.png, 64 by 64, a dim grid with a cross) and the kind
marks of the source picker's rows (res/list/imgMonitor.png and imgStudio.png, 32 by 32; the
marks of the picture composition and of an ordinary endpoint, imgVidMix.png and imgOrdinary.png,
are the select-to-watch page's, from gen_selwatch_images.py). The shapes and the PNG writer are
the frame images' (gen_frame_images.py); no randomness, the same files every run:
python3 tools/gen_tvwall_images.py [--out FOLDER]   (default: skin/res)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_frame_images import ROOT, box, coverage, png, stroke, union  # noqa: E402

# A screen on a stand: a monitor.
MONITOR = union(box(0.12, 0.18, 0.88, 0.66), stroke([(0.5, 0.66), (0.5, 0.82)], 0.07),
                stroke([(0.3, 0.84), (0.7, 0.84)], 0.07))
# A camera: a studio.
STUDIO = union(box(0.12, 0.3, 0.64, 0.7), stroke([(0.64, 0.5), (0.88, 0.32), (0.88, 0.68),
                                                  (0.64, 0.5)], 0.07))
MARKS = {
    "imgMonitor": (MONITOR, (0x4F, 0xC8, 0x8E)),
    "imgStudio": (STUDIO, (0xF0, 0xA0, 0x30)),
}
CROSS = union(stroke([(0.3, 0.3), (0.7, 0.7)], 0.04), stroke([(0.3, 0.7), (0.7, 0.3)], 0.04))


def mark(test, colour):
    def pixel(x, y):
        return colour + (round(255 * coverage(test, x, y, 32, 0)),)
    return pixel


def unregistered(x, y):
    if x % 16 == 0 or y % 16 == 0:
        return (0x2A, 0x30, 0x38, 255)
    if coverage(CROSS, x, y, 64, 0) > 0.5:
        return (0x5A, 0x6B, 0x7D, 255)
    return (0x1E, 0x24, 0x2C, 255)


def main(root=ROOT):
    png(os.path.join(root, "confctrl", "tvwall", "bg.png"), 64, 64, unregistered)
    for name, (test, colour) in MARKS.items():
        png(os.path.join(root, "list", name + ".png"), 32, 32, mark(test, colour))


if __name__ == "__main__":
    main(sys.argv[2] if len(sys.argv) == 3 and sys.argv[1] == "--out" else ROOT)
