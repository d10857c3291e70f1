#!/usr/bin/python3
"""Draws the call page's list images into skin/res/list: the ticked row's background, the
online marks, the terminal-type and group icons and the row's call button. The shapes and the
PNG writer are the frame images' (gen_frame_images.py); no randomness, the same files every
run:  python3 tools/gen_addrbook_images.py [--out FOLDER]   (default: skin/res)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_frame_images import (ROOT, box, coverage, disc, frame, handset, inside_rounded,  # noqa: E402
                              person, png, ring, stroke, union)

# Icons of a row: (size, background colour or None, pictogram, pictogram colour).
ICONS = {
    "online": (16, None, disc(0.5, 0.5, 0.42), (0x3C, 0xC8, 0x6E)),
    "online_sip": (16, None, union(ring(0.5, 0.5, 0.36, 0.14), disc(0.5, 0.5, 0.18)),
                   (0x4F, 0xA8, 0xFF)),
    "ter_monitor": (32, None, union(frame(0.08, 0.26, 0.7, 0.74, 0.1),
                                    stroke([(0.7, 0.5), (0.92, 0.32), (0.92, 0.68), (0.7, 0.5)],
                                           0.08)), (0xB8, 0xC7, 0xD9)),
    "ter_ordinary": (32, None, person(0.5, 0.12, 0.76), (0xB8, 0xC7, 0xD9)),
    "group": (32, None, union(person(0.5, 0.1, 0.56), person(0.22, 0.3, 0.44),
                              person(0.78, 0.3, 0.44)), (0xF0, 0xB4, 0x3C)),
    "call": (48, (0x3A, 0x9A, 0x6B), handset(-45), (0xFF, 0xFF, 0xFF)),
    "detail": (32, None, union(disc(0.5, 0.24, 0.09), box(0.42, 0.4, 0.58, 0.84)),
               (0xB8, 0xC7, 0xD9)),
}


def icon(size, background, test, colour):
    def pixel(x, y):
        a = coverage(test, x, y, size, 0)
        if background is None:
            return colour + (round(255 * a),)
        if not inside_rounded(x, y, size, size // 5):
            return (0, 0, 0, 0)
        return tuple(round(b + (c - b) * a) for b, c in zip(background, colour)) + (255,)
    return pixel


def ticked_row(x, y):
    """The ticked row: a plain blue field. The image is stretched over the whole row, so an
    edge of its own would become a light band across the row's name."""
    return (0x2E, 0x5E, 0x9C, 255)


def main(root=ROOT):
    folder = os.path.join(root, "list")
    png(os.path.join(folder, "item_sel.png"), 32, 32, ticked_row)
    for name, (size, background, test, colour) in ICONS.items():
        png(os.path.join(folder, name + ".png"), size, size, icon(size, background, test, colour))


if __name__ == "__main__":
    main(sys.argv[2] if len(sys.argv) == 3 and sys.argv[1] == "--out" else ROOT)
