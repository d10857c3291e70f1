#!/usr/bin/python3
"""Draws the conference control panel's list images into skin/res: the row backgrounds of the
endpoint list (res/list/item_normal.png and item_disabled.png, 32 by 32; the ticked row's
item_sel.png is the call page's) and the row marks (res/confctrl/speaker.png, quiet.png and
mute.png, 32 by 32); the seat voice-activation page's speaker seats (speakseat_normal.png and
speakseat_select.png, 140 by 140) and the recording page's picture (confvideo.png idle,
confvideostart.png recording, 160 by 160). The shapes and the PNG writer are the frame images' (gen_frame_images.py);
no randomness, the same files every run:
python3 tools/gen_confctrl_images.py [--out FOLDER]   (default: skin/res)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_frame_images import ROOT, box, coverage, disc, png, ring, stroke, union  # noqa: E402

SPEAKER = union(box(0.18, 0.36, 0.38, 0.64), stroke([(0.38, 0.36), (0.62, 0.16), (0.62, 0.84),
                                                    (0.38, 0.64)], 0.08),
                ring(0.62, 0.5, 0.28, 0.07))
# A loudspeaker struck through: quiet.
QUIET = union(box(0.14, 0.36, 0.34, 0.64), stroke([(0.34, 0.36), (0.56, 0.16), (0.56, 0.84),
                                                  (0.34, 0.64)], 0.08),
              stroke([(0.1, 0.9), (0.9, 0.1)], 0.08))
# A microphone struck through: mute.
MUTE = union(disc(0.5, 0.32, 0.18), box(0.32, 0.32, 0.68, 0.5),
             stroke([(0.5, 0.7), (0.5, 0.88)], 0.07), stroke([(0.1, 0.9), (0.9, 0.1)], 0.08))
MARKS = {
    "speaker": (SPEAKER, (0x4F, 0xC8, 0x8E)),
    "quiet": (QUIET, (0xF0, 0xA0, 0x30)),
    "mute": (MUTE, (0xE0, 0x5A, 0x5A)),
}


def row(fill, edge):
    def pixel(x, y):
        return edge if y >= 30 else fill
    return pixel


def mark(test, colour):
    def pixel(x, y):
        return colour + (round(255 * coverage(test, x, y, 32, 0)),)
    return pixel


# A person at a seat (the speaker seats), and a camera with its recording dot.
SEAT = union(disc(0.5, 0.3, 0.16), box(0.26, 0.5, 0.74, 0.78), box(0.2, 0.8, 0.8, 0.86))
CAMERA = union(box(0.12, 0.32, 0.66, 0.72), stroke([(0.66, 0.52), (0.88, 0.36), (0.88, 0.68),
                                                    (0.66, 0.52)], 0.06))
REC_DOT = disc(0.8, 0.2, 0.1)


def picture(size, layers, back):
    def pixel(x, y):
        r, g, b, a = back
        for test, colour in layers:
            c = coverage(test, x, y, size, 0)
            if c > 0:
                r, g, b = (round(v + (colour[i] - v) * c) for i, v in enumerate((r, g, b)))
                a = max(a, round(255 * c))
        return (r, g, b, a)
    return pixel


def main(root=ROOT):
    png(os.path.join(root, "list", "item_normal.png"), 32, 32,
        row((0x24, 0x36, 0x4C, 255), (0x1B, 0x28, 0x38, 255)))
    png(os.path.join(root, "list", "item_disabled.png"), 32, 32,
        row((0x2A, 0x30, 0x38, 255), (0x1B, 0x28, 0x38, 255)))
    for name, (test, colour) in MARKS.items():
        png(os.path.join(root, "confctrl", name + ".png"), 32, 32, mark(test, colour))
    back = (0x24, 0x36, 0x4C, 255)
    png(os.path.join(root, "confctrl", "speakseat_normal.png"), 140, 140,
        picture(140, [(SEAT, (0x6F, 0x82, 0x99))], back))
    png(os.path.join(root, "confctrl", "speakseat_select.png"), 140, 140,
        picture(140, [(SEAT, (0x4F, 0xC8, 0x8E))], (0x2E, 0x4A, 0x69, 255)))
    png(os.path.join(root, "confctrl", "confvideo.png"), 160, 160,
        picture(160, [(CAMERA, (0x8F, 0xA3, 0xBA))], back))
    png(os.path.join(root, "confctrl", "confvideostart.png"), 160, 160,
        picture(160, [(CAMERA, (0xFF, 0xFF, 0xFF)), (REC_DOT, (0xE0, 0x3A, 0x3A))], back))


if __name__ == "__main__":
    main(sys.argv[2] if len(sys.argv) == 3 and sys.argv[1] == "--out" else ROOT)
