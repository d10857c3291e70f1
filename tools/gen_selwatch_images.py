#!/usr/bin/python3
"""Draws the select-to-watch page's row icons into skin/res/list: the picture composition (four
panes) and an ordinary endpoint of another type (a screen with a person); and the letters of its
letter index ("#", "A" to "Z", one in each 30-pixel row of the 44-pixel strip, 5 by 7 pixel
letters drawn twice their size in the strip's text colour on transparent). The shapes and the PNG
writer are the frame images' (gen_frame_images.py), the icon painter the call page's; no
randomness, the same files every run:
    python3 tools/gen_selwatch_images.py [--out FOLDER]   (default: skin/res)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_addrbook_images import icon  # noqa: E402
from gen_frame_images import ROOT, box, frame, person, png, union  # noqa: E402

ICONS = {
    "imgVidMix": (64, (0x2E, 0x5E, 0x9C),
                  union(box(0.14, 0.14, 0.47, 0.47), box(0.53, 0.14, 0.86, 0.47),
                        box(0.14, 0.53, 0.47, 0.86), box(0.53, 0.53, 0.86, 0.86)),
                  (0xFF, 0xFF, 0xFF)),
    "imgOrdinary": (64, None, union(frame(0.1, 0.16, 0.9, 0.78, 0.07), person(0.5, 0.28, 0.42)),
                    (0xB8, 0xC7, 0xD9)),
}


# 5 by 7 letters, a row of five columns each ("#" is row 0 of the strip, "A" to "Z" rows 1-26).
LETTERS = {
    "#": ["01010", "11111", "01010", "01010", "01010", "11111", "01010"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "J": ["00111", "00010", "00010", "00010", "00010", "10010", "01100"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "10001", "11001", "10101", "10011", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
}
STRIP_ORDER = "#ABCDEFGHIJKLMNOPQRSTUVWXYZ"
STRIP_W, STRIP_ROW, STRIP_SCALE = 44, 30, 2
STRIP_COLOUR = (0xB8, 0xC7, 0xD9)


def letter_strip(x, y):
    row, dy = divmod(y, STRIP_ROW)
    left = (STRIP_W - 5 * STRIP_SCALE) // 2
    top = (STRIP_ROW - 7 * STRIP_SCALE) // 2
    u, v = (x - left) // STRIP_SCALE, (dy - top) // STRIP_SCALE
    lit = (0 <= u < 5 and 0 <= v < 7 and x >= left and dy >= top and
           LETTERS[STRIP_ORDER[row]][v][u] == "1")
    return STRIP_COLOUR + (255 if lit else 0,)


def main(root=ROOT):
    folder = os.path.join(root, "list")
    for name, (size, background, test, colour) in ICONS.items():
        png(os.path.join(folder, name + ".png"), size, size, icon(size, background, test, colour))
    png(os.path.join(folder, "selwatch_letters.png"), STRIP_W, STRIP_ROW * len(STRIP_ORDER),
        letter_strip)


if __name__ == "__main__":
    main(sys.argv[2] if len(sys.argv) == 3 and sys.argv[1] == "--out" else ROOT)
