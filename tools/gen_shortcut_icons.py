#!/usr/bin/python3
"""Draws the icons of the main menu's shortcut items into skin/res/mainmenu: for each switch a
72 by 72 icon of its "on" state (a blue rounded square) and of its "off" state (grey), with a
white mark of the switch, and the 32 by 32 pause and continue images of the poll item.
Standard library only, with the PNG writer of gen_frame_images.py; the output is the same on
every run:  python3 tools/gen_shortcut_icons.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_frame_images import ROOT, inside_rounded, png  # noqa: E402

SIZE = 72
ON = (0x2E, 0x9B, 0xE6)
OFF = (0x5A, 0x6B, 0x7D)
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)


def rect(x, y, x0, y0, x1, y1):
    return x0 <= x < x1 and y0 <= y < y1


def frame(x, y, x0, y0, x1, y1, w=4):
    return rect(x, y, x0, y0, x1, y1) and not rect(x, y, x0 + w, y0 + w, x1 - w, y1 - w)


def disc(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(x, y, cx, cy, r, w=4):
    d = math.hypot(x - cx, y - cy)
    return r - w <= d <= r


def slash(x, y):
    # The diagonal bar across a switched-off sound.
    return abs((x - 14) - (y - 14)) <= 3 and 14 <= x <= 58


# Marks of the switches, on a 72 by 72 grid.
def camera(x, y):
    return (frame(x, y, 12, 22, 52, 52) or ring(x, y, 32, 37, 9)
            or (rect(x, y, 52, 28, 62, 46) and abs(y - 37) <= (x - 48)))


def speaker(x, y):
    body = rect(x, y, 14, 28, 24, 44)
    cone = 24 <= x < 38 and abs(y - 36) <= 8 + (x - 24)
    waves = x > 42 and (ring(x, y, 36, 36, 14, 3) or ring(x, y, 36, 36, 22, 3))
    return body or cone or waves


def microphone(x, y):
    capsule = rect(x, y, 28, 18, 44, 40) or disc(x, y, 36, 18, 8) or disc(x, y, 36, 40, 8)
    stand = ring(x, y, 36, 38, 15, 3) and y >= 38
    foot = rect(x, y, 34, 52, 38, 58) or rect(x, y, 26, 56, 46, 60)
    return capsule or stand or foot


def screen(x, y):
    arrow = (rect(x, y, 34, 30, 38, 44)) or (24 <= y < 32 and abs(x - 36) <= (y - 22))
    return frame(x, y, 12, 16, 60, 50) or rect(x, y, 26, 54, 46, 58) or arrow


def voice(x, y):
    return disc(x, y, 22, 36, 6) or (x > 26 and (ring(x, y, 22, 36, 18, 4) or ring(x, y, 22, 36, 30, 4)))


def pip(x, y):
    return frame(x, y, 12, 16, 60, 56) or rect(x, y, 36, 36, 54, 50)


def synthesis(x, y):
    return any(rect(x, y, x0, y0, x0 + 20, y0 + 18) for x0 in (14, 38) for y0 in (16, 38))


def poll(x, y):
    head = 46 <= x < 60 and 10 <= y < 24 and (x - 46) + (y - 10) >= 4
    return (ring(x, y, 36, 38, 22, 5) and not (x > 36 and y < 30)) or head


def mix(x, y):
    return rect(x, y, 16, 30, 24, 56) or rect(x, y, 32, 16, 40, 56) or rect(x, y, 48, 24, 56, 56)


def discuss(x, y):
    left = inside_rounded(x - 10, y - 14, 32, 8) and x < 42 and y < 46
    right = inside_rounded(x - 30, y - 28, 32, 8) and x >= 30 and y >= 28
    return (left or right) and not (rect(x, y, 30, 28, 42, 46) and not left)


def tv_wall(x, y):
    return any(rect(x, y, x0, y0, x0 + 13, y0 + 11) for x0 in (13, 30, 47) for y0 in (16, 31, 46))


def muted(mark):
    return lambda x, y: mark(x, y) or slash(x, y)


def icon(colour, mark):
    def pixel(x, y):
        if not inside_rounded(x, y, SIZE, 14):
            return CLEAR
        return WHITE if mark(x, y) else colour + (255,)
    return pixel


# The icons: name -> (mark of the "on" state, mark of the "off" state).
ICONS = {
    "PanCam": (camera, camera),
    "Silence": (muted(speaker), speaker),
    "Mute": (muted(microphone), microphone),
    "DulDisplay": (screen, screen),
    "VoiceAct": (voice, voice),
    "PIP": (pip, pip),
    "PicSynthesis": (synthesis, synthesis),
    "CofPoll": (poll, poll),
    "ConfMix": (mix, mix),
    "CofDiscuss": (discuss, discuss),
}


def pause_image(kind):
    def pixel(x, y):
        if not disc(x, y, 15.5, 15.5, 15):
            return CLEAR
        if kind == "pause":
            mark = rect(x, y, 10, 9, 14, 23) or rect(x, y, 18, 9, 22, 23)
        else:
            mark = 11 <= x < 24 and abs(y - 15.5) <= (24 - x) * 0.55
        return WHITE if mark else (0xF0, 0xA0, 0x30, 255)
    return pixel


def main():
    out = os.path.join(ROOT, "mainmenu")
    for name, (on_mark, off_mark) in ICONS.items():
        png(os.path.join(out, name + "On.png"), SIZE, SIZE, icon(ON, on_mark))
        png(os.path.join(out, name + "Off.png"), SIZE, SIZE, icon(OFF, off_mark))
    png(os.path.join(out, "TVWallOn.png"), SIZE, SIZE, icon(ON, tv_wall))
    for kind in ("pause", "continue"):
        png(os.path.join(out, kind + ".png"), 32, 32, pause_image(kind))


if __name__ == "__main__":
    main()
