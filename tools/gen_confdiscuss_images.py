#!/usr/bin/python3
"""Draws the discussion tab's speaker button images into skin/res/confctrl/confdiscuss: a
microphone on a rounded plate, 120 by 56. "appoint" (a member that is not the speaker: make it
the speaker) is blue-grey, "cancel" (the speaker) green; the "select" images (pressed, focused)
are brighter. The shapes and the PNG writer are the frame images' (gen_frame_images.py); no
randomness, the same files every run:
python3 tools/gen_confdiscuss_images.py [--out FOLDER]   (default: skin/res)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_frame_images import ROOT, box, coverage, disc, png, stroke, union  # noqa: E402

W, H = 120, 56
# A microphone in the unit square, drawn in a 56-pixel square at the plate's centre.
MIC = union(disc(0.5, 0.3, 0.14), box(0.36, 0.3, 0.64, 0.5), disc(0.5, 0.5, 0.14),
            stroke([(0.28, 0.5), (0.32, 0.64), (0.5, 0.72), (0.68, 0.64), (0.72, 0.5)], 0.06),
            stroke([(0.5, 0.72), (0.5, 0.86)], 0.06), stroke([(0.38, 0.86), (0.62, 0.86)], 0.06))

IMAGES = {
    "appoint_normal": ((0x2E, 0x4A, 0x69), (0xB8, 0xC7, 0xD9)),
    "appoint_select": ((0x3D, 0x63, 0x8C), (0xFF, 0xFF, 0xFF)),
    "cancel_normal": ((0x2F, 0x7D, 0x57), (0xE8, 0xFF, 0xF2)),
    "cancel_select": ((0x3A, 0x9A, 0x6B), (0xFF, 0xFF, 0xFF)),
}


def plate(fill, ink):
    def pixel(x, y):
        # Rounded corners of radius 10.
        cx = min(max(x, 10), W - 11)
        cy = min(max(y, 10), H - 11)
        if (x - cx) ** 2 + (y - cy) ** 2 > 100:
            return (0, 0, 0, 0)
        mx = x - (W - H) // 2
        a = coverage(MIC, mx, y, H, 0) if 0 <= mx < H else 0.0
        return tuple(round(f + (i - f) * a) for f, i in zip(fill, ink)) + (255,)
    return pixel


def main(root=ROOT):
    for name, (fill, ink) in IMAGES.items():
        png(os.path.join(root, "confctrl", "confdiscuss", name + ".png"), W, H, plate(fill, ink))


if __name__ == "__main__":
    main(sys.argv[2] if len(sys.argv) == 3 and sys.argv[1] == "--out" else ROOT)
