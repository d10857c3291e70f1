#!/usr/bin/python3
"""Draws the room audio and video page's images into skin/res/roomctrl: the desktop
microphone's button switched on and off (120 by 120), and the projection list's row marks: the
choose button idle and chosen (54 by 54) and the source picture plain and chosen (54 by 54).
Standard library only, with the PNG writer, the pictograms and the badge of gen_frame_images.py
and gen_dovmanage_images.py; the output
is the same on every run:
python3 tools/gen_roomctrl_images.py [--out FOLDER]   (default: skin/res)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_dovmanage_images import MICROPHONE, SLASH, badge  # noqa: E402
from gen_frame_images import ROOT, box, frame, png, stroke, union  # noqa: E402

TICK = stroke([(0.2, 0.52), (0.42, 0.74), (0.8, 0.28)], 0.12)
SCREEN = union(frame(0.1, 0.16, 0.9, 0.72, 0.08), box(0.44, 0.72, 0.56, 0.84),
               box(0.3, 0.84, 0.7, 0.9))

IMAGES = {
    # name: (width, height, pixel)
    "micYes": (120, 120, badge(MICROPHONE, (0x3A, 0x9A, 0x6B), 120, 24)),
    "micNo": (120, 120, badge(union(MICROPHONE, SLASH), (0x5A, 0x6B, 0x7D), 120, 24)),
    "btnVedioSel": (54, 54, badge(TICK, (0x2E, 0x7B, 0xD6), 54, 12)),
    "btnVedioSel_disable": (54, 54, badge(TICK, (0x3A, 0x4B, 0x5D), 54, 12)),
    "VedioSource_normal": (54, 54, badge(SCREEN, (0x3A, 0x4B, 0x5D), 54, 10)),
    "VedioSource_select": (54, 54, badge(SCREEN, (0x3A, 0x9A, 0x6B), 54, 10)),
}


def main(root=ROOT):
    for name, (width, height, pixel) in IMAGES.items():
        png(os.path.join(root, "roomctrl", name + ".png"), width, height, pixel)


if __name__ == "__main__":
    main(sys.argv[2] if len(sys.argv) == 3 and sys.argv[1] == "--out" else ROOT)
