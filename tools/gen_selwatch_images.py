#!/usr/bin/python3
"""Draws the select-to-watch page's row icons into skin/res/list: the picture composition (four
panes) and an ordinary endpoint of another type (a screen with a person). The shapes and the PNG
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


def main(root=ROOT):
    folder = os.path.join(root, "list")
    for name, (size, background, test, colour) in ICONS.items():
        png(os.path.join(folder, name + ".png"), size, size, icon(size, background, test, colour))


if __name__ == "__main__":
    main(sys.argv[2] if len(sys.argv) == 3 and sys.argv[1] == "--out" else ROOT)
