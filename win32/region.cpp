/*
 * Keeps rounded-rectangle regions and tests pixels against them. A new region waits in a locked
 * table until DeleteObject frees it or SetWindowRgn takes it out, copies its shape into the
 * window's record and frees it. After that the shape is read under the window state lock.
 */
#include "win32/region.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "win32/user_private.h"

namespace win32 {

namespace {

// Regions made and not yet given to a window or freed. Any thread.
std::mutex& RegionsLock() {
    static std::mutex s_lock;
    return s_lock;
}
// Hold RegionsLock for as long as the set is in use.
std::set<TRoundRect*>& Regions() {
    static std::set<TRoundRect*> s_regions;
    return s_regions;
}

// Takes a region out of the table of free regions; null when it is not one.
TRoundRect* TakeRegion(HGDIOBJ object) {
    // Find and erase share one lock, so of two threads passing the same handle just one gets the
    // region. The pointer is compared, not read.
    std::lock_guard<std::mutex> guard(RegionsLock());
    auto it = Regions().find(static_cast<TRoundRect*>(object));
    if (it == Regions().end()) return nullptr;
    TRoundRect* region = *it;
    Regions().erase(it);
    return region;
}

}  // namespace

HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h) {
    if (x2 <= x1 || y2 <= y1) return nullptr;
    auto* region = new TRoundRect{RECT{x1, y1, x2, y2}, std::max(0, w), std::max(0, h)};
    std::lock_guard<std::mutex> guard(RegionsLock());
    Regions().insert(region);
    return reinterpret_cast<HRGN>(region);
}

BOOL DeleteObject(HGDIOBJ object) {
    TRoundRect* region = TakeRegion(object);
    delete region;
    return region != nullptr ? TRUE : FALSE;
}

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
    TRoundRect shape;
    if (region != nullptr) {
        TRoundRect* taken = TakeRegion(region);
        if (taken == nullptr) return 0;
        // The handle is spent from here on, even when the window is not found below.
        shape = *taken;
        delete taken;
    }
    detail::Lock lk(detail::WindowState().lock);
    detail::Wnd* w = detail::Find(hwnd);
    if (w == nullptr) return 0;
    w->hasRegion = region != nullptr;
    // With a null region this stores the zero defaults over the old shape.
    w->region = shape;
    if (redraw) detail::MarkWindowDirtyLocked(w);
    return 1;
}

bool GetWindowRoundRect(HWND hwnd, TRoundRect* out) {
    detail::Lock lk(detail::WindowState().lock);
    detail::Wnd* w = detail::Find(hwnd);
    if (w == nullptr || !w->hasRegion) return false;
    if (out != nullptr) *out = w->region;
    return true;
}

bool PtInRoundRect(const TRoundRect& shape, POINT p) {
    const RECT& r = shape.rc;
    if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) return false;
    // The corner ellipse's half axes, no larger than half the rectangle.
    const double rx = std::min(shape.w, r.right - r.left) / 2.0;
    const double ry = std::min(shape.h, r.bottom - r.top) / 2.0;
    // Zero axes mean square corners and must not reach the division below.
    if (rx <= 0 || ry <= 0) return true;
    const double x = p.x + 0.5, y = p.y + 0.5;  // the pixel's centre
    double cx = 0, cy = 0;
    if (x < r.left + rx)
        cx = r.left + rx;
    else if (x > r.right - rx)
        cx = r.right - rx;
    else
        return true;
    if (y < r.top + ry)
        cy = r.top + ry;
    else if (y > r.bottom - ry)
        cy = r.bottom - ry;
    else
        return true;
    // For a 100 by 50 rectangle at the origin with w and h 20, pixel (0, 0) gives 0.95 squared
    // twice, about 1.8, so it is outside; pixel (3, 3) gives about 0.85, inside.
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

}  // namespace win32
