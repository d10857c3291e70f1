#!/usr/bin/python3
"""Draws the audio-mix tab's start button images into skin/res/confctrl/confmix: a sound wave
with a play triangle ("start", no mix runs) or a stop square ("stop", a mix runs) on a rounded
plate, 200 by 72. "start" is green, "stop" red; the "select" images are brighter. The shapes and
the PNG writer are the frame images' (gen_frame_images.py); no randomness, the same files every
run:
python3 tools/gen_confmix_images.py [--out FOLDER]   (default: skin/res)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_frame_images import ROOT, box, coverage, png, stroke, union  # noqa: E402

W, H = 200, 72
# Three bars of a sound wave at the left of the unit square, the sign at its right.
WAVE = union(stroke([(0.12, 0.4), (0.12, 0.6)], 0.07), stroke([(0.24, 0.28), (0.24, 0.72)], 0.07),
             stroke([(0.36, 0.18), (0.36, 0.82)], 0.07))


def triangle(x, y):
    return 0.52 <= x <= 0.9 and abs(y - 0.5) <= (0.9 - x) * 0.6


SIGNS = {"start": union(WAVE, triangle), "stop": union(WAVE, box(0.56, 0.26, 0.86, 0.74))}

IMAGES = {
    "start_normal": ("start", (0x2F, 0x7D, 0x57), (0xE8, 0xFF, 0xF2)),
    "start_select": ("start", (0x3A, 0x9A, 0x6B), (0xFF, 0xFF, 0xFF)),
    "stop_normal": ("stop", (0x9A, 0x33, 0x33), (0xFF, 0xE8, 0xE8)),
    "stop_select": ("stop", (0xB8, 0x44, 0x44), (0xFF, 0xFF, 0xFF)),
}


def plate(sign, fill, ink):
    def pixel(x, y):
        # Rounded corners of radius 12.
        cx = min(max(x, 12), W - 13)
        cy = min(max(y, 12), H - 13)
        if (x - cx) ** 2 + (y - cy) ** 2 > 144:
            return (0, 0, 0, 0)
        mx = x - (W - H) // 2
        a = coverage(SIGNS[sign], mx, y, H, 0) if 0 <= mx < H else 0.0
        return tuple(round(f + (i - f) * a) for f, i in zip(fill, ink)) + (255,)
    return pixel


def main(root=ROOT):
    for name, (sign, fill, ink) in IMAGES.items():
        png(os.path.join(root, "confctrl", "confmix", name + ".png"), W, H, plate(sign, fill, ink))


if __name__ == "__main__":
    main(sys.argv[2] if len(sys.argv) == 3 and sys.argv[1] == "--out" else ROOT)
