#!/usr/bin/python3
"""Draws the picture-composition tab's images into skin/res/confctrl/videomix: the 30 style
pictures of the style page (vidmixstyle/, 160 by 96: each style's channels drawn as the channel
area arranges them, the first channel brighter, on a dark plate; the automatic style an "A"
mark) and the channel marks imgFolSpk (a speaker), imgFolDual (a shared screen) and btnSelDov
(a person), 48 by 48, white on a rounded plate. The channel rectangles are those of the channel
area (1226 by 746 design pixels), listed here per style. Standard library only, no randomness:
python3 tools/gen_videomix_images.py [--out FOLDER]   (default: skin/res)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_frame_images import (ROOT, box, coverage, disc, person, png, stroke,  # noqa: E402
                              union)

AREA_W, AREA_H = 1226, 746
W, H = 160, 96


def grid(cols, n, w, h, top=0):
    return [((k % cols) * w, top + (k // cols) * h, w, h) for k in range(n)]


S16 = (306, 186)


def smalls(points):
    return [(x, y) + S16 for x, y in points]


# Channel rectangles (x, y, width, height) per picture file.
STYLES = {
    "1": [(0, 0, 1226, 746)],
    "2-1": [(0, 187, 613, 373), (613, 187, 613, 373)],
    "2-2": [(0, 0, 1226, 746), (0, 0, 613, 373)],
    "2-3": [(0, 0, 1226, 746), (0, 373, 613, 373)],
    "2-4": [(0, 0, 1226, 746), (613, 0, 613, 373)],
    "2-5": [(0, 0, 1226, 746), (613, 373, 613, 373)],
    "3-1": [(0, 186, 613, 373), (613, 0, 613, 373), (613, 373, 613, 373)],
    "3": [(306, 0, 613, 373), (0, 373, 613, 373), (613, 373, 613, 373)],
    "4-1": grid(2, 4, 613, 373),
    "5": [(305, 0, 613, 496)] + [((k - 1) * 305, 496, 305, 250) for k in range(1, 5)],
    "6": [(0, 0, 818, 498)] + [(x, y, 408, 248) for x, y in
                               ((818, 0), (818, 249), (818, 498), (409, 498), (0, 498))],
    "7": [(0, 0, 613, 373), (613, 0, 613, 373), (0, 373, 613, 373)]
    + smalls([(613, 373), (920, 373), (613, 560), (920, 560)]),
    "8": [(0, 0, 921, 560)] + smalls([(921, 0), (921, 187), (921, 374), (921, 560), (614, 560),
                                      (307, 560), (0, 560)]),
    "9": grid(3, 9, 408, 248),
    "10-2": [(0, 187, 613, 373), (613, 187, 613, 373)]
    + smalls([(0, 0), (307, 0), (614, 0), (921, 0), (0, 560), (307, 560), (614, 560),
              (921, 560)]),
    "11": [(245, 0, 736, 372)] + [(((k - 1) % 5) * 245, 372 + (k // 6) * 186, 245, 186)
                                  for k in range(1, 11)],
    "12": [((k % 2) * 613, (k // 2) * 373, 613, 373) for k in range(3)]
    + [(612 + ((k - 3) % 3) * 204, 372 + ((k - 3) // 3) * 124, 204, 124) for k in range(3, 12)],
    "13-2": [(307, 187, 613, 373)]
    + smalls([(0, 0), (307, 0), (614, 0), (921, 0), (0, 187), (920, 187), (0, 374), (920, 374),
              (0, 560), (307, 560), (614, 560), (921, 560)]),
    "14": [(490 * k, 0, 490, 372) for k in range(2)] + [(980, 186 * k, 245, 186) for k in range(2)]
    + [((k % 5) * 245, 372 + (k // 5) * 186, 245, 186) for k in range(10)],
    "15": [(408 * k, 0, 408, 372) for k in range(3)]
    + [((k % 6) * 204, 372 + (k // 6) * 186, 204, 186) for k in range(12)],
    "16": grid(4, 16, 306, 186),
    "17": [(0, 0, 738, 450)] + [(738 if k % 2 else 984, ((k - 1) // 2) * 150, 245, 149)
                                for k in range(1, 7)]
    + [((k % 5) * 246, 450 + (k // 5) * 150, 245, 149) for k in range(10)],
    "18": [((k % 3) * 408, 186 + (k // 3) * 186, 408, 186) for k in range(6)]
    + [(204 * k, 0, 204, 186) for k in range(6)]
    + [((k % 6) * 204, 558 + (k // 6) * 186, 204, 186) for k in range(6)],
    "19": [(490 * k, 0, 490, 298) for k in range(2)] + [(980, 149 * k, 245, 149) for k in range(2)]
    + [((k % 5) * 245, 298 + (k // 5) * 149, 245, 149) for k in range(15)],
    "20-1": [(613 * k, 0, 613, 373) for k in range(2)]
    + [((k % 6) * 204, 372 + (k // 6) * 124, 204, 124) for k in range(18)],
    "21": [(204, 124, 816, 496)] + [(204 * k, 0, 204, 124) for k in range(6)]
    + [(0 if k % 2 else 1020, 124 + ((k - 7) // 2) * 124, 204, 124) for k in range(7, 15)]
    + [(204 * k, 620, 204, 124) for k in range(6)],
    "22": [(0, 0, 490, 298)] + [(490 + (k % 3) * 245, (k // 3) * 149, 245, 149) for k in range(6)]
    + [((k % 5) * 245, 298 + (k // 5) * 149, 245, 149) for k in range(15)],
    "24": [(204 + (k % 2) * 408, 124 + (k // 2) * 248, 408, 248) for k in range(4)]
    + [(204 * k, 0, 204, 124) for k in range(6)]
    + [(1020 if k % 2 else 0, 124 + ((k - 10) // 2) * 124, 204, 124) for k in range(10, 18)]
    + [(204 * k, 620, 204, 124) for k in range(6)],
    "25": grid(5, 25, 245, 149),
}

PLATE = (0x1B, 0x28, 0x38, 255)
CHANNEL = (0x3E, 0x56, 0x73, 255)
FIRST = (0x2E, 0x7B, 0xD6, 255)
EDGE = (0xB8, 0xC7, 0xD9, 255)
LETTER_A = union(stroke([(0.3, 0.8), (0.5, 0.2), (0.7, 0.8)], 0.08),
                 stroke([(0.38, 0.58), (0.62, 0.58)], 0.08))


def style_picture(rects):
    # The area scaled into the plate less a 6-pixel margin.
    sx, sy = (W - 12) / AREA_W, (H - 12) / AREA_H

    def pixel(x, y):
        ax, ay = (x - 6) / sx, (y - 6) / sy
        if not (0 <= ax < AREA_W and 0 <= ay < AREA_H):
            return PLATE
        colour = PLATE
        # Later channels are drawn over earlier ones (a small picture over a large one).
        for k, (rx, ry, rw, rh) in enumerate(rects):
            if rx <= ax < rx + rw and ry <= ay < ry + rh:
                edge = ax - rx < 1 / sx or rx + rw - ax <= 1 / sx or \
                    ay - ry < 1 / sy or ry + rh - ay <= 1 / sy
                colour = EDGE if edge else (FIRST if k == 0 else CHANNEL)
        return colour
    return pixel


def auto_picture():
    def pixel(x, y):
        a = coverage(LETTER_A, x - (W - H) // 2, y, H, 0) if 0 <= x - (W - H) // 2 < H else 0.0
        return tuple(round(p + (255 - p) * a) for p in PLATE[:3]) + (255,)
    return pixel


SPEAKER = union(disc(0.5, 0.3, 0.16), box(0.34, 0.3, 0.66, 0.52), disc(0.5, 0.52, 0.16),
                stroke([(0.5, 0.68), (0.5, 0.86)], 0.07), stroke([(0.36, 0.86), (0.64, 0.86)], 0.07))
SCREEN = union(stroke([(0.15, 0.2), (0.85, 0.2), (0.85, 0.68), (0.15, 0.68), (0.15, 0.2)], 0.07),
               stroke([(0.5, 0.68), (0.5, 0.84)], 0.07), stroke([(0.32, 0.84), (0.68, 0.84)], 0.07))


def mark_icon(shape, fill):
    def pixel(x, y):
        cx = min(max(x, 10), 37)
        cy = min(max(y, 10), 37)
        if (x - cx) ** 2 + (y - cy) ** 2 > 100:
            return (0, 0, 0, 0)
        a = coverage(shape, x, y, 48, 0)
        return tuple(round(f + (255 - f) * a) for f in fill) + (255,)
    return pixel


def main(root=ROOT):
    folder = os.path.join(root, "confctrl", "videomix")
    png(os.path.join(folder, "vidmixstyle", "auto.png"), W, H, auto_picture())
    for name, rects in STYLES.items():
        png(os.path.join(folder, "vidmixstyle", name + ".png"), W, H, style_picture(rects))
    png(os.path.join(folder, "imgFolSpk.png"), 48, 48, mark_icon(SPEAKER, (0x2E, 0x7B, 0xD6)))
    png(os.path.join(folder, "imgFolDual.png"), 48, 48, mark_icon(SCREEN, (0x3A, 0x9A, 0x6B)))
    png(os.path.join(folder, "btnSelDov.png"), 48, 48,
        mark_icon(person(0.5, 0.18, 0.64), (0xD6, 0x8A, 0x2E)))


if __name__ == "__main__":
    main(sys.argv[2] if len(sys.argv) == 3 and sys.argv[1] == "--out" else ROOT)
