// Reading the pixels a kit window painted into its backing surface.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include "duilib/PaintManagerUI.h"

namespace duilib_test {

// The ARGB pixel at a client point of the window's surface (0 outside it).
inline uint32_t SurfacePixel(DuiLib::CPaintManagerUI& pm, int x, int y) {
    cairo_surface_t* s = pm.GetBackingSurface();
    if (s == nullptr || x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) ||
        y >= cairo_image_surface_get_height(s))
        return 0;
    cairo_surface_flush(s);
    auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x];
}

// True when every channel of the colour (ARGB) is within tolerance of the wanted one.
inline bool NearColour(uint32_t a, uint32_t b, int tolerance = 8) {
    for (int shift = 0; shift < 32; shift += 8) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

// The bounding box of the pixels in rc that the predicate accepts; empty when none does.
inline win32::RECT PixelBounds(DuiLib::CPaintManagerUI& pm, const win32::RECT& rc,
                               const std::function<bool(uint32_t)>& accept) {
    win32::RECT box{rc.right, rc.bottom, rc.left, rc.top};
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if (accept(SurfacePixel(pm, x, y))) {
                box.left = std::min<int>(box.left, x);
                box.top = std::min<int>(box.top, y);
                box.right = std::max<int>(box.right, x + 1);
                box.bottom = std::max<int>(box.bottom, y + 1);
            }
    if (box.right <= box.left) return win32::RECT{};
    return box;
}

// Pixels drawn mostly in red (text in red, anti-aliased on any background).
inline bool Reddish(uint32_t p) {
    int a = (p >> 24) & 0xFF, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return a > 0 && r > 96 && r > g + 64 && r > b + 64;
}

}  // namespace duilib_test
