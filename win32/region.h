// Window regions. The console gives its windows one shape besides the rectangle, a rectangle
// with rounded corners (a layout's "roundcorner"), so that is the region kind there is. A window
// with a region is drawn and hit only inside it: the screen below shows through its corners and
// a press there reaches the window below.
#pragma once

#include "win32/types.h"

namespace win32 {

struct RGN__;
using HRGN = RGN__*;
using HGDIOBJ = void*;

// A rectangle from (x1, y1) to (x2, y2), right and bottom edges excluded, whose corners are
// quarters of an ellipse w wide and h high. Null when the rectangle is empty.
HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h);
// Frees a region made by CreateRoundRectRgn; FALSE for anything else (or one given to a window).
BOOL DeleteObject(HGDIOBJ object);
// Gives the window the region, in window coordinates (null: none); the window owns it from then
// on. Repaints the screen when redraw. 0 when the window or the region is not valid.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);

// The shape of a region.
struct TRoundRect {
    RECT rc{};
    int w = 0, h = 0;
};
// The window's region, in window coordinates; false when it has none.
bool GetWindowRoundRect(HWND hwnd, TRoundRect* out);
// Whether the pixel at p lies inside the shape.
bool PtInRoundRect(const TRoundRect& shape, POINT p);

}  // namespace win32
