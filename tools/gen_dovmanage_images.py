#!/usr/bin/python3
"""Draws the room overview's images into skin/res/dovmanage: the three screen pictures of a
screen item (240 by 135: the room's own picture, the dual stream, a watched room), the two
encryption marks (36 by 36), the room's quiet, mute and audio-mix marks (40 by 40) and the
speaker-seat button in its plain and its speaking look (72 by 72). Standard library only, with
the PNG writer and the pictograms of gen_frame_images.py; the output is the same on every run:
python3 tools/gen_dovmanage_images.py [--out FOLDER]   (default: skin/res)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_frame_images import (ROOT, box, coverage, disc, frame, inside_rounded, minus,  # noqa: E402
                              person, png, ring, stroke, union)

SCREEN_W, SCREEN_H = 240, 135
SCREEN_BG = (0x24, 0x36, 0x4C)
SCREEN_EDGE = (0x5A, 0x72, 0x90)


def screen(mark, colour):
    """A screen: a dark panel with a light edge and a pictogram of the colour in its middle."""
    def pixel(x, y):
        if x < 3 or y < 3 or x >= SCREEN_W - 3 or y >= SCREEN_H - 3:
            return SCREEN_EDGE + (255,)
        a = coverage(mark, x - (SCREEN_W - SCREEN_H) // 2, y, SCREEN_H - 30, 15)
        return tuple(round(b + (c - b) * a) for b, c in zip(SCREEN_BG, colour)) + (255,)
    return pixel


def badge(mark, colour, size, radius):
    """A rounded square of the colour with a white pictogram."""
    def pixel(x, y):
        if not inside_rounded(x, y, size, radius):
            return (0, 0, 0, 0)
        a = coverage(mark, x, y, size - 8, 4)
        return tuple(round(c + (255 - c) * a) for c in colour) + (255,)
    return pixel


LOCK = union(minus(ring(0.5, 0.4, 0.2, 0.09), box(0, 0.42, 1, 1)), box(0.22, 0.42, 0.78, 0.9))
SPEAKER = union(box(0.12, 0.36, 0.3, 0.64),
                stroke([(0.3, 0.36), (0.52, 0.16), (0.52, 0.84), (0.3, 0.64)], 0.08))
MICROPHONE = union(minus(ring(0.5, 0.42, 0.26, 0.07), box(0, 0, 1, 0.42)),
                   box(0.38, 0.1, 0.62, 0.56), box(0.46, 0.68, 0.54, 0.86),
                   box(0.32, 0.84, 0.68, 0.9))
SLASH = stroke([(0.12, 0.12), (0.88, 0.88)], 0.1)
WAVES = union(stroke([(0.08, 0.5), (0.22, 0.3), (0.36, 0.7), (0.5, 0.3), (0.64, 0.7),
                      (0.78, 0.3), (0.92, 0.5)], 0.09))

IMAGES = {
    # name: (width, height, pixel)
    "screenperson": (SCREEN_W, SCREEN_H, screen(person(0.5, 0.12, 0.8), (0xB8, 0xC7, 0xD9))),
    "screendual": (SCREEN_W, SCREEN_H, screen(
        union(frame(0.08, 0.14, 0.92, 0.74, 0.06), box(0.22, 0.3, 0.78, 0.36),
              box(0.22, 0.46, 0.62, 0.52), box(0.46, 0.74, 0.54, 0.9)), (0x4F, 0xC3, 0x8A))),
    "screenselwatch": (SCREEN_W, SCREEN_H, screen(
        union(ring(0.5, 0.5, 0.34, 0.07), disc(0.5, 0.5, 0.14)), (0xF0, 0xA0, 0x30))),
    "encryptlogo": (36, 36, badge(LOCK, (0x3A, 0x9A, 0x6B), 36, 8)),
    "qtencryptlogo": (36, 36, badge(union(LOCK, ring(0.5, 0.5, 0.46, 0.05)),
                                    (0x8A, 0x5C, 0xD6), 36, 8)),
    "quiet": (40, 40, badge(union(SPEAKER, SLASH), (0xC6, 0x4B, 0x4B), 40, 8)),
    "mute": (40, 40, badge(union(MICROPHONE, SLASH), (0xC6, 0x4B, 0x4B), 40, 8)),
    "mix": (40, 40, badge(WAVES, (0x2E, 0x7B, 0xD6), 40, 8)),
    "speakseat": (72, 72, badge(MICROPHONE, (0x5A, 0x6B, 0x7D), 72, 14)),
    "speakseaton": (72, 72, badge(MICROPHONE, (0x3A, 0x9A, 0x6B), 72, 14)),
}


def main(root=ROOT):
    for name, (width, height, pixel) in IMAGES.items():
        png(os.path.join(root, "dovmanage", name + ".png"), width, height, pixel)


if __name__ == "__main__":
    main(sys.argv[2] if len(sys.argv) == 3 and sys.argv[1] == "--out" else ROOT)
