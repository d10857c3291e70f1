/*
 * Draws colours, borders, images and text through cairo and pango, and decodes images with
 * SDL_image. An image enters through LoadImageFile or LoadImageMem, which reads its size from the
 * header before decoding and has SurfaceFromSdl turn the pixels into a cairo surface. On drawing,
 * DrawImageString and DrawMosaic look images up in the paint manager and pass them to DrawImage,
 * which cuts them into nine pieces for DrawPiece. Text goes through MakeLayout, both to be
 * measured and to be drawn. The drawing methods save and restore the cairo context around their
 * own changes.
 */
#include "duilib/RenderEngine.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "duilib/PaintManagerUI.h"
#include "duilib/Resource.h"
#include "duilib/UIUtils.h"

namespace DuiLib {

using namespace std::string_view_literals;

namespace {

// Stands in for the Windows fonts in MapFontFamily, follows any other family as second choice, and
// is used by MakeLayout when there is no font.
constexpr const char* kCjkFamily = "WenQuanYi Micro Hei";

// Splits 0xAARRGGBB into cairo's 0 to 1 range: 0x80FF0000 becomes red 1.0 with alpha 128/255,
// about 0.5. With opaque set the alpha byte is ignored.
void SetSourceArgb(cairo_t* cr, DWORD c, bool opaque = false) {
    double a = opaque ? 1.0 : ((c >> 24) & 0xFF) / 255.0;
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                          (c & 0xFF) / 255.0, a);
}

int Width(const RECT& rc) {
    return rc.right - rc.left;
}
int Height(const RECT& rc) {
    return rc.bottom - rc.top;
}

// Narrows the current clip and cannot widen it, so callers put it between cairo_save and
// cairo_restore. It also uses up the current path.
void ClipTo(cairo_t* cr, const RECT& rc) {
    cairo_rectangle(cr, rc.left, rc.top, Width(rc), Height(rc));
    cairo_clip(cr);
}

// Draws one source piece of a nine-grid into one destination piece.
void DrawPiece(cairo_t* cr, cairo_surface_t* image, const RECT& src, const RECT& dst,
               const RECT& rcPaint, double alpha, bool tileX, bool tileY) {
    // Empty pieces are normal: a corner margin of 0 leaves the outer row or column without width
    // or height. Returning here also keeps the divisions below from a zero source size.
    if (RectEmpty(src) || RectEmpty(dst)) return;
    RECT visible;
    if (!IntersectRect(visible, dst, rcPaint)) return;
    // A surface of just this piece makes the extend modes repeat or pad its own edge pixels; with
    // the whole image, neighbouring pieces would bleed in.
    cairo_surface_t* piece =
        cairo_surface_create_for_rectangle(image, src.left, src.top, Width(src), Height(src));
    cairo_save(cr);
    // The clip is set before the translation and scaling, because visible is in the caller's
    // coordinates.
    ClipTo(cr, visible);
    cairo_translate(cr, dst.left, dst.top);
    // A stretched axis scales the piece to fit, 10 source pixels over 40 giving 4.0; a tiled axis
    // stays at 1.0 and lets the pattern repeat.
    double sx = tileX ? 1.0 : static_cast<double>(Width(dst)) / Width(src);
    double sy = tileY ? 1.0 : static_cast<double>(Height(dst)) / Height(src);
    cairo_scale(cr, sx, sy);
    cairo_pattern_t* pat = cairo_pattern_create_for_surface(piece);
    // The extend mode holds for both axes. When one axis is tiled, the other is scaled so that a
    // single copy spans the destination.
    cairo_pattern_set_extend(pat, (tileX || tileY) ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
    // Unscaled pixels are copied as they are with NEAREST; smoothing is needed just for stretched
    // pieces.
    cairo_pattern_set_filter(pat,
                             (sx == 1.0 && sy == 1.0) ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_set_source(cr, pat);
    if (alpha >= 1.0)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, alpha);
    // This drops the reference held here; the context keeps its own to the pattern until
    // cairo_restore puts the former source back.
    cairo_pattern_destroy(pat);
    cairo_restore(cr);
    cairo_surface_destroy(piece);
}

// Builds the layout that DrawText measures or shows; the caller releases it with g_object_unref.
// width is in pixels and is applied for wrapping or ellipsis alone. Otherwise the layout stays
// without a width, and DrawText has to align the text itself.
PangoLayout* MakeLayout(cairo_t* cr, CPaintManagerUI* pManager, std::wstring_view text, int iFont,
                        UINT uStyle, int width) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    TFontInfo* font = pManager ? pManager->GetFontInfo(iFont) : nullptr;
    PangoFontDescription* fallback = nullptr;
    if (font != nullptr && font->pDesc != nullptr) {
        pango_layout_set_font_description(layout, font->pDesc);
        if (font->bUnderline) {
            PangoAttrList* attrs = pango_attr_list_new();
            // The list takes over the attribute, and the layout takes its own reference to the
            // list, so the list alone is released here.
            pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
            pango_layout_set_attributes(layout, attrs);
            pango_attr_list_unref(attrs);
        }
    } else {
        // Used without a paint manager, for a font index it does not know, or for a font that has
        // no description yet.
        fallback = pango_font_description_from_string(kCjkFamily);
        // An absolute size counts in device units, so the text is 12 pixels high at any font
        // resolution. The layout copies the description, which may then be freed at once.
        pango_font_description_set_absolute_size(fallback, 12 * PANGO_SCALE);
        pango_layout_set_font_description(layout, fallback);
        pango_font_description_free(fallback);
    }
    std::wstring shown(text);
    if (uStyle & DT_SINGLELINE) {
        // Pango starts a new line at these characters even without wrapping. Each becomes one
        // space, so a CR LF pair leaves two.
        std::replace(shown.begin(), shown.end(), L'\n', L' ');
        std::replace(shown.begin(), shown.end(), L'\r', L' ');
    }
    std::string utf8 = WideToUtf8(shown);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    // DT_SINGLELINE wins over DT_WORDBREAK when both are given.
    bool wrap = (uStyle & DT_WORDBREAK) && !(uStyle & DT_SINGLELINE);
    // The three ellipsis styles are treated alike: the dots go at the end, for paths too.
    bool ellipsis = (uStyle & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) != 0;
    if ((wrap || ellipsis) && width > 0) {
        pango_layout_set_width(layout, width * PANGO_SCALE);
        if (wrap) pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        if (ellipsis) {
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
            if (!wrap) pango_layout_set_height(layout, -1);  // one line, ellipsized
        }
        pango_layout_set_alignment(layout, (uStyle & DT_CENTER)  ? PANGO_ALIGN_CENTER
                                           : (uStyle & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                                 : PANGO_ALIGN_LEFT);
    }
    return layout;
}

// A measuring context for callers without a device context.
cairo_t* ScratchContext() {
    // Both objects are made on the first call and kept until the process ends, so callers must not
    // destroy the context they get.
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    static cairo_t* cr = cairo_create(surface);
    return cr;
}

}  // namespace

// The info owns its surface, which LoadImageMem hands over to it.
TImageInfo::~TImageInfo() {
    if (surface) cairo_surface_destroy(surface);
}

// The info owns the description that CreateFontDesc makes; it is null until then.
TFontInfo::~TFontInfo() {
    if (pDesc) pango_font_description_free(pDesc);
}

// Turns a font name of the skin into a pango family list. The Windows names in the table give
// kCjkFamily alone. Another name, say DejaVu Sans, gives "DejaVu Sans,WenQuanYi Micro Hei", which
// pango tries in that order, so glyphs missing from the first come from the second.
std::string CRenderEngine::MapFontFamily(std::wstring_view name) {
    static const wchar_t* const kWindowsNames[] = {L"微软雅黑",
                                                   L"Microsoft YaHei",
                                                   L"Microsoft YaHei UI",
                                                   L"宋体",
                                                   L"SimSun",
                                                   L"新宋体",
                                                   L"NSimSun",
                                                   L"黑体",
                                                   L"SimHei",
                                                   L"楷体",
                                                   L"KaiTi",
                                                   L"仿宋",
                                                   L"FangSong",
                                                   L"Arial",
                                                   L"Tahoma",
                                                   L"Segoe UI",
                                                   L"Verdana",
                                                   L"Times New Roman",
                                                   L"Courier New"};
    for (const wchar_t* n : kWindowsNames)
        if (EqualsNoCase(name, n)) return kCjkFamily;
    // Without this an empty name would give a list that starts with a comma.
    if (name.empty()) return kCjkFamily;
    return WideToUtf8(name) + "," + kCjkFamily;
}

// Builds the pango description from the name, size and style fields and then measures the line
// height. It frees the previous description, so it can be called again after those fields change.
void CRenderEngine::CreateFontDesc(TFontInfo& font) {
    if (font.pDesc) pango_font_description_free(font.pDesc);
    font.pDesc = pango_font_description_new();
    std::string family = MapFontFamily(font.sFontName);
    pango_font_description_set_family(font.pDesc, family.c_str());
    // Sizes of 0 or below become 1 pixel; pango counts in units of 1/PANGO_SCALE.
    pango_font_description_set_absolute_size(font.pDesc, std::max(1, font.iSize) * PANGO_SCALE);
    pango_font_description_set_weight(font.pDesc,
                                      font.bBold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font.pDesc,
                                     font.bItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    PangoLayout* layout = pango_cairo_create_layout(ScratchContext());
    pango_layout_set_font_description(layout, font.pDesc);
    pango_layout_set_text(layout, "Ag", -1);
    int w = 0, h = 0;
    // The logical height counts, which covers the font's ascent and descent rather than just the
    // ink of these two letters.
    pango_layout_get_pixel_size(layout, &w, &h);
    font.tmHeight = h;
    g_object_unref(layout);
}

// Copies a decoded image into a new cairo surface that the caller owns; decoded stays the caller's
// to free. pAlpha may be null, otherwise it tells whether some pixel is not fully opaque. Returns
// null when there is no input or the conversion fails.
_cairo_surface* CRenderEngine::SurfaceFromSdl(SDL_Surface* decoded, DWORD dwMask, bool* pAlpha) {
    if (decoded == nullptr) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb == nullptr) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, argb->w, argb->h);
    unsigned char* dst = cairo_image_surface_get_data(surface);
    int dstStride = cairo_image_surface_get_stride(surface);
    SDL_LockSurface(argb);
    bool alpha = false;
    for (int y = 0; y < argb->h; ++y) {
        // Rows are found by pitch and stride, not by width, since either side may pad its rows.
        auto* s = reinterpret_cast<const uint32_t*>(
            static_cast<const unsigned char*>(argb->pixels) + y * argb->pitch);
        auto* d = reinterpret_cast<uint32_t*>(dst + y * dstStride);
        for (int x = 0; x < argb->w; ++x) {
            uint32_t p = s[x];
            uint32_t a = p >> 24;
            // The mask is a colour key compared without its alpha byte. dwMask 0 means no key, so
            // black has to be given with a non-zero alpha byte, as 0xFF000000.
            if (dwMask != 0 && (p & 0x00FFFFFF) == (dwMask & 0x00FFFFFF)) a = 0;
            if (a < 255) alpha = true;
            // Cairo's ARGB32 holds colours already multiplied by alpha: red 200 at alpha 128 is
            // stored as 200 * 128 / 255 = 100. A masked pixel becomes 0 in all channels.
            uint32_t r = ((p >> 16) & 0xFF) * a / 255;
            uint32_t g = ((p >> 8) & 0xFF) * a / 255;
            uint32_t b = (p & 0xFF) * a / 255;
            d[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    // The pixels were written behind cairo's back, so it must be told to drop what it may have
    // cached of them.
    cairo_surface_mark_dirty(surface);
    if (pAlpha != nullptr) *pAlpha = alpha;
    return surface;
}

// Reads the size from the header of a PNG, GIF, BMP or JPEG without decoding, so that LoadImageMem
// can refuse an oversized image before the decoder allocates memory for it. Other formats and
// cut-off headers give false. Each branch checks size before it reads its fields.
bool CRenderEngine::PeekImageSize(const unsigned char* data, size_t size, int& nWidth,
                                  int& nHeight) {
    // PNG and JPEG store the high byte first, so 0x01 0x2C is 300; GIF and BMP store the low byte
    // first, hence the second pair of readers.
    auto be16 = [&](size_t i) { return (data[i] << 8) | data[i + 1]; };
    auto be32 = [&](size_t i) {
        // The bytes are shifted as unsigned values, because a byte of 0x80 or more shifted by 24
        // does not fit a signed int.
        return static_cast<int64_t>((uint32_t{data[i]} << 24) | (uint32_t{data[i + 1]} << 16) |
                                    (uint32_t{data[i + 2]} << 8) | data[i + 3]);
    };
    auto le16 = [&](size_t i) { return data[i] | (data[i + 1] << 8); };
    auto le32 = [&](size_t i) {
        return static_cast<int32_t>(uint32_t{data[i]} | (uint32_t{data[i + 1]} << 8) |
                                    (uint32_t{data[i + 2]} << 16) | (uint32_t{data[i + 3]} << 24));
    };
    // A value beyond int stays at the maximum instead of turning negative, so the side limit in
    // LoadImageMem still catches it.
    auto fit = [](int64_t v) { return static_cast<int>(std::min<int64_t>(v, INT32_MAX)); };
    if (data == nullptr) return false;
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The height takes bytes 20 to 23, hence at least 24 bytes.
    if (size >= 24 && std::memcmp(data, kPng, 8) == 0) {
        nWidth = fit(be32(16));
        nHeight = fit(be32(20));
        return true;
    }
    if (size >= 10 && std::memcmp(data, "GIF8", 4) == 0) {
        nWidth = le16(6);
        nHeight = le16(8);
        return true;
    }
    if (size >= 26 && data[0] == 'B' && data[1] == 'M') {
        // BMP sizes are signed, and a negative height means rows stored from the top down. The
        // sign is dropped in 64 bits, because -2147483648 has no positive counterpart in 32.
        const int64_t w = le32(18), h = le32(22);
        nWidth = fit(w < 0 ? -w : w);
        nHeight = fit(h < 0 ? -h : h);
        return true;
    }
    if (size >= 4 && data[0] == 0xFF && data[1] == 0xD8) {
        // The markers up to the first start of frame; every segment's length is checked.
        size_t i = 2;
        // i stands on the 0xFF of a marker, and four bytes are needed for the marker and its
        // segment length.
        while (i + 4 <= size) {
            if (data[i] != 0xFF) return false;
            const unsigned char marker = data[i + 1];
            // Several 0xFF bytes may precede a marker, so the scan moves on by one and looks
            // again.
            if (marker == 0xFF) {  // fill byte
                ++i;
                continue;
            }
            const size_t len = static_cast<size_t>(be16(i + 2));
            // The length counts its own two bytes, so a smaller value is malformed.
            if (len < 2) return false;
            // Start of frame markers lie in 0xC0 to 0xCF, but 0xC4, 0xC8 and 0xCC in that range
            // mean something else and carry no image size.
            const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                             marker != 0xCC;
            if (sof) {
                // After the marker come two bytes of length, one of precision, two of height and
                // two of width: 9 bytes from i, of which the length must cover 7. Height comes
                // before width.
                if (i + 9 > size || len < 7) return false;
                nHeight = be16(i + 5);
                nWidth = be16(i + 7);
                return true;
            }
            // The length leaves out the two marker bytes: a segment at 2 with length 16 puts the
            // next marker at 2 + 2 + 16 = 20.
            i += 2 + len;
        }
    }
    return false;
}

// Decodes an image held in memory. Null comes back for empty or oversized data, a header that
// PeekImageSize does not accept, a side over kMaxImageSide, or a failed decode. The checks come
// first because decoding is what costs memory.
std::unique_ptr<TImageInfo> CRenderEngine::LoadImageMem(const unsigned char* data, size_t size,
                                                        DWORD dwMask) {
    if (data == nullptr || size == 0 || size > kMaxImageBytes) return nullptr;
    int nWidth = 0, nHeight = 0;
    if (!PeekImageSize(data, size, nWidth, nHeight) || nWidth > kMaxImageSide ||
        nHeight > kMaxImageSide) {
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (rw == nullptr) return nullptr;
    // The 1 makes SDL_image close rw itself, also on failure, so it is not closed here.
    SDL_Surface* decoded = IMG_Load_RW(rw, 1);  // GIF: the first frame
    if (decoded == nullptr) return nullptr;
    bool alpha = false;
    cairo_surface_t* surface = SurfaceFromSdl(decoded, dwMask, &alpha);
    // Freed before the surface is tested, so the failure path releases it too.
    SDL_FreeSurface(decoded);
    if (surface == nullptr) return nullptr;
    auto info = std::make_unique<TImageInfo>();
    info->nX = cairo_image_surface_get_width(surface);
    info->nY = cairo_image_surface_get_height(surface);
    info->dwMask = dwMask;
    // From here on the info owns the surface and destroys it.
    info->surface = surface;
    info->bAlpha = alpha;
    return info;
}

std::unique_ptr<TImageInfo> CRenderEngine::LoadImageFile(std::wstring_view name, DWORD dwMask) {
    std::vector<unsigned char> bytes;
    // LoadImageMem tests the limit again on the bytes that were actually read.
    if (CResource::FileSize(name) > kMaxImageBytes) return nullptr;  // not read at all
    if (!CResource::ReadFile(name, bytes)) return nullptr;
    return LoadImageMem(bytes.data(), bytes.size(), dwMask);
}

// Turns the attribute text of an image into its fields. Unknown keys are skipped, and fields whose
// key is absent keep the defaults of TDrawImageInfo. bDest and bSource record that a rectangle was
// given, so that an absent one can be told from an empty one.
TDrawImageInfo CRenderEngine::ParseImageString(std::wstring_view description) {
    TDrawImageInfo info;
    for (auto& [key, value] : ParseKeyValues(description)) {
        if (key == L"file"sv || key == L"res"sv) {
            info.sFile = value;
        } else if (key == L"restype"sv) {
            info.sResType = value;
        } else if (key == L"dest"sv) {
            info.rcDest = ParseRect(value);
            info.bDest = true;
        } else if (key == L"source"sv) {
            info.rcSource = ParseRect(value);
            info.bSource = true;
        } else if (key == L"corner"sv) {
            info.rcCorner = ParseRect(value);
        } else if (key == L"mask"sv) {
            info.dwMask = ParseColor(value);
        } else if (key == L"fade"sv) {
            // The clamp comes before the cast: 300 becomes 255, where a bare cast would give 44. A
            // fade of 0 makes DrawImage draw nothing.
            info.uFade = static_cast<BYTE>(std::clamp(ParseInt(value), 0, 255));
        } else if (key == L"hole"sv) {
            info.bHole = ParseBool(value);
        } else if (key == L"xtiled"sv) {
            info.bTiledX = ParseBool(value);
        } else if (key == L"ytiled"sv) {
            info.bTiledY = ParseBool(value);
        }
    }
    return info;
}

void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD color) {
    // Values up to 0x00FFFFFF have an alpha byte of 0 and would leave no mark; 0x01000000 is the
    // first that is drawn.
    if (hDC == nullptr || color <= 0x00FFFFFF || RectEmpty(rc)) return;
    cairo_save(hDC);
    SetSourceArgb(hDC, color);
    cairo_rectangle(hDC, rc.left, rc.top, Width(rc), Height(rc));
    cairo_fill(hDC);
    cairo_restore(hDC);
}

// Blends from dwFirst at the top or left edge to dwSecond at the opposite one. Each end keeps its
// own alpha, so a fade into transparency is possible; for that reason a colour with alpha 0 is not
// refused here.
void CRenderEngine::DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond,
                                 bool bVertical) {
    if (hDC == nullptr || RectEmpty(rc)) return;
    cairo_pattern_t* pat = bVertical ? cairo_pattern_create_linear(0, rc.top, 0, rc.bottom)
                                     : cairo_pattern_create_linear(rc.left, 0, rc.right, 0);
    auto stop = [pat](double off, DWORD c) {
        cairo_pattern_add_color_stop_rgba(pat, off, ((c >> 16) & 0xFF) / 255.0,
                                          ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                                          ((c >> 24) & 0xFF) / 255.0);
    };
    stop(0, dwFirst);
    stop(1, dwSecond);
    cairo_save(hDC);
    cairo_set_source(hDC, pat);
    cairo_rectangle(hDC, rc.left, rc.top, Width(rc), Height(rc));
    cairo_fill(hDC);
    cairo_restore(hDC);
    cairo_pattern_destroy(pat);
}

void CRenderEngine::DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor) {
    if (hDC == nullptr || nSize <= 0 || dwPenColor <= 0x00FFFFFF) return;
    cairo_save(hDC);
    SetSourceArgb(hDC, dwPenColor);
    cairo_set_line_width(hDC, nSize);
    // Cairo centres a stroke on its path, so the path moves in by half the pen to keep the border
    // inside rc. With nSize 1 and a width of 10 it runs from 0.5 to 9.5 and the ink covers 0 to
    // 10.
    double inset = nSize / 2.0;
    cairo_rectangle(hDC, rc.left + inset, rc.top + inset, Width(rc) - nSize, Height(rc) - nSize);
    cairo_stroke(hDC);
    cairo_restore(hDC);
}

// Strokes a border with elliptic corners inside rc. width and height are the full axes of the
// corner ellipse, so they are halved into radii.
void CRenderEngine::DrawRoundRect(HDC hDC, const RECT& rc, int nSize, int width, int height,
                                  DWORD dwPenColor) {
    if (hDC == nullptr || nSize <= 0 || dwPenColor <= 0x00FFFFFF) return;
    double inset = nSize / 2.0;
    double x = rc.left + inset, y = rc.top + inset, w = Width(rc) - nSize, h = Height(rc) - nSize;
    // The radii stop at half the box: a width of 20 asks for 10, but a box 12 wide allows 6, where
    // the two arcs meet.
    double rx = std::min(width / 2.0, w / 2), ry = std::min(height / 2.0, h / 2);
    cairo_save(hDC);
    SetSourceArgb(hDC, dwPenColor);
    cairo_set_line_width(hDC, nSize);
    cairo_new_path(hDC);
    // Scaling by 0 would put the cairo context into an error state, so square corners take this
    // way.
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(hDC, x, y, w, h);
    } else {
        // In the scaled space a circle of radius 1 becomes an rx by ry ellipse. The inner restore
        // comes before the stroke, so that the pen itself is not scaled and keeps an even width.
        cairo_save(hDC);
        cairo_translate(hDC, x, y);
        cairo_scale(hDC, rx, ry);
        // The box in scaled units: w 40 with rx 10 gives 4, so the right-hand arcs are centred at
        // 3.
        double ww = w / rx, hh = h / ry;
        // The arcs run clockwise from the top right corner. cairo_arc joins each to the end of the
        // one before with a straight line, which draws the sides.
        cairo_arc(hDC, ww - 1, 1, 1, -M_PI / 2, 0);
        cairo_arc(hDC, ww - 1, hh - 1, 1, 0, M_PI / 2);
        cairo_arc(hDC, 1, hh - 1, 1, M_PI / 2, M_PI);
        cairo_arc(hDC, 1, 1, 1, M_PI, 3 * M_PI / 2);
        cairo_close_path(hDC);
        cairo_restore(hDC);
    }
    cairo_stroke(hDC);
    cairo_restore(hDC);
}

// Takes rc as two end points, so one without width or height is a vertical or horizontal line and
// not an empty area to skip.
void CRenderEngine::DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor) {
    if (hDC == nullptr || nSize <= 0) return;
    cairo_save(hDC);
    SetSourceArgb(hDC, dwPenColor);
    cairo_set_line_width(hDC, nSize);
    // The half pixel puts a thin line on pixel centres: at top 5 a one-pixel line centred on 5.5
    // fills row 5, instead of spreading over rows 4 and 5.
    cairo_move_to(hDC, rc.left + 0.5, rc.top + 0.5);
    cairo_line_to(hDC, rc.right + 0.5, rc.bottom + 0.5);
    cairo_stroke(hDC);
    cairo_restore(hDC);
}

// Draws an image as a nine-grid: corners keep their size, edges stretch along their side, and the
// middle stretches or tiles. A zero rcCorner leaves the middle piece alone to fill rcDest. rcPaint
// limits what is touched but does not change the scaling.
void CRenderEngine::DrawImage(HDC hDC, const TImageInfo* image, const RECT& rcDest,
                              const RECT& rcPaint, const RECT& rcSource, const RECT& rcCorner,
                              BYTE uFade, bool bHole, bool bTiledX, bool bTiledY) {
    if (hDC == nullptr || image == nullptr || image->surface == nullptr || uFade == 0) return;
    RECT src = rcSource;
    // An empty source rectangle stands for the whole image; DrawMosaic and DrawImageString rely on
    // this.
    if (RectEmpty(src)) src = RECT{0, 0, image->nX, image->nY};
    src.right = std::min<int>(src.right, image->nX);
    src.bottom = std::min<int>(src.bottom, image->nY);
    if (RectEmpty(src) || RectEmpty(rcDest)) return;
    double alpha = uFade / 255.0;
    const RECT& c = rcCorner;
    // Source and destination split at the same corner margins: columns x0..x3, rows y0..y3.
    int sx[4] = {src.left, src.left + c.left, src.right - c.right, src.right};
    // With a 30 pixel source, a 100 pixel destination and margins of 10, the cuts lie at 0, 10,
    // 20, 30 and at 0, 10, 90, 100, so the middle 10 pixels stretch over 80.
    int sy[4] = {src.top, src.top + c.top, src.bottom - c.bottom, src.bottom};
    int dx[4] = {rcDest.left, rcDest.left + c.left, rcDest.right - c.right, rcDest.right};
    int dy[4] = {rcDest.top, rcDest.top + c.top, rcDest.bottom - c.bottom, rcDest.bottom};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            bool middle = row == 1 && col == 1;
            if (middle && bHole) continue;
            RECT s{sx[col], sy[row], sx[col + 1], sy[row + 1]};
            RECT d{dx[col], dy[row], dx[col + 1], dy[row + 1]};
            DrawPiece(hDC, image->surface, s, d, rcPaint, alpha, middle && bTiledX,
                      middle && bTiledY);
        }
    }
}

// Draws the image that a description names into the item. False means that there is no manager, no
// file name or no image; true means that the image was found, even if nothing of it lies in the
// paint area.
bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem,
                                    const RECT& rcPaint, std::wstring_view description) {
    if (pManager == nullptr || description.empty()) return false;
    TDrawImageInfo info = ParseImageString(description);
    if (info.sFile.empty()) return false;
    const TImageInfo* image = pManager->GetImageEx(info.sFile, info.sResType, info.dwMask);
    if (image == nullptr) return false;
    RECT rcDest = rcItem;
    if (info.bDest) {
        // The dest rectangle is relative to the item: with the item at left 100, a scaled 10 to 50
        // becomes 110 to 150.
        RECT d = CPaintManagerUI::ScaleRect(info.rcDest);
        rcDest = RECT{rcItem.left + d.left, rcItem.top + d.top, rcItem.left + d.right,
                      rcItem.top + d.bottom};
        // The destination itself is shortened, so a dest that is too wide squeezes the image into
        // the item rather than cutting it off.
        rcDest.right = std::min(rcDest.right, rcItem.right);
        rcDest.bottom = std::min(rcDest.bottom, rcItem.bottom);
    }
    RECT clip;
    if (!IntersectRect(clip, rcItem, rcPaint)) return true;
    DrawImage(hDC, image, rcDest, clip, info.bSource ? info.rcSource : RECT{}, info.rcCorner,
              info.uFade, info.bHole, info.bTiledX, info.bTiledY);
    return true;
}

// Fills a strip along one axis with three images: the first and last at the ends, the middle one
// repeated between them. Returns false before drawing anything when one of them cannot be loaded.
bool CRenderEngine::DrawMosaic(HDC hDC, CPaintManagerUI* pManager, const RECT& rc,
                               const RECT& rcPaint, std::wstring_view folder,
                               const std::array<const wchar_t*, 3>& names, bool bVertical) {
    if (pManager == nullptr) return false;
    const TImageInfo* images[3];
    for (int i = 0; i < 3; ++i) {
        std::wstring path = std::wstring(folder) + L"\\" + names[static_cast<size_t>(i)];
        images[i] = pManager->GetImageEx(path);
        if (images[i] == nullptr) return false;
    }
    auto along = [bVertical](const TImageInfo* im) {
        return bVertical ? CPaintManagerUI::ScaleY(im->nY) : CPaintManagerUI::ScaleX(im->nX);
    };
    auto across = [bVertical](const TImageInfo* im) {
        return bVertical ? CPaintManagerUI::ScaleX(im->nX) : CPaintManagerUI::ScaleY(im->nY);
    };
    int middle = along(images[1]);
    // The middle size divides the gap below, so it must not be 0.
    if (middle <= 0) return true;
    int start = bVertical ? rc.top : rc.left;
    int end = bVertical ? rc.bottom : rc.right;
    int crossStart = bVertical ? rc.left : rc.top;
    // One piece from a to b along the axis, at the image's own size across it.
    auto piece = [&](const TImageInfo* im, int a, int b) {
        if (b <= a) return;
        RECT dest = bVertical ? RECT{crossStart, a, crossStart + across(im), b}
                              : RECT{a, crossStart, b, crossStart + across(im)};
        DrawImage(hDC, im, dest, rcPaint, RECT{}, RECT{});
    };
    int first = along(images[0]);
    int last = along(images[2]);
    piece(images[0], start, start + first);
    piece(images[2], end - last, end);
    // With a strip of 100, ends of 10 and a middle of 30, the gap is 80: two whole pieces at 10
    // and 40, then the image squeezed into the 20 left from 70 to 90. A strip too short for its
    // ends has a gap of 0.
    int gap = std::max(0, end - start - first - last);
    int pos = start + first;
    for (int n = gap / middle; n > 0; --n, pos += middle) piece(images[1], pos, pos + middle);
    piece(images[1], pos, pos + gap % middle);
    return true;
}

// Measures or draws, depending on DT_CALCRECT. When measuring, nothing is drawn and rc keeps its
// left and top while right and bottom are set from the text size; the width that rc has on entry
// is the limit for wrapping and ellipsis. Measuring works without a device context, through the
// scratch one.
void CRenderEngine::DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, std::wstring_view text,
                             DWORD dwTextColor, int iFont, UINT uStyle) {
    cairo_t* cr = hDC ? hDC : ScratchContext();
    if (text.empty()) {
        // Empty text measures 0 by 0.
        if (uStyle & DT_CALCRECT) {
            rc.right = rc.left;
            rc.bottom = rc.top;
        }
        return;
    }
    PangoLayout* layout = MakeLayout(cr, pManager, text, iFont, uStyle, Width(rc));
    int tw = 0, th = 0;
    pango_layout_get_pixel_size(layout, &tw, &th);
    if (uStyle & DT_CALCRECT) {
        rc.right = rc.left + tw;
        rc.bottom = rc.top + th;
        g_object_unref(layout);
        return;
    }
    bool laidOut = pango_layout_get_width(layout) > 0;  // pango aligns within the width
    int x = rc.left;
    // Without a layout width the measured text is placed by hand: 40 pixels centred in 100 start
    // 30 from the left.
    if (!laidOut) {
        if (uStyle & DT_CENTER)
            x = rc.left + (Width(rc) - tw) / 2;
        else if (uStyle & DT_RIGHT)
            x = rc.right - tw;
    }
    // Pango aligns horizontally only, so the vertical position is worked out here in either case.
    int y = rc.top;
    if (uStyle & DT_VCENTER)
        y = rc.top + (Height(rc) - th) / 2;
    else if (uStyle & DT_BOTTOM)
        y = rc.bottom - th;
    cairo_save(cr);
    if (!(uStyle & DT_NOCLIP)) ClipTo(cr, rc);
    SetSourceArgb(cr, dwTextColor, true);  // text ignores the alpha byte, as GDI did
    // This must follow ClipTo, because cairo_clip clears the path and the current point with it.
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

// Removes tags and keeps the text between them: "<b>Hi</b><n>x" gives "Hi", a line break and "x".
// A bracket without a partner of its own kind stays as text.
std::wstring CRenderEngine::StripMarkup(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c == L'{' || c == L'<') {
            wchar_t close = c == L'{' ? L'}' : L'>';
            size_t end = text.find(close, i + 1);
            // Only a short tag of a known form is markup; anything else is text.
            if (end != std::wstring_view::npos && end - i <= 32) {
                std::wstring_view tag = text.substr(i + 1, end - i - 1);
                // The first character decides, and its case counts: <b> and </b> go, while <B> and
                // <1> stay. An empty pair of brackets is dropped as well.
                if (tag.empty() || tag[0] == L'/' ||
                    std::wstring_view(L"bciaufsnpx").find(tag[0]) != std::wstring_view::npos) {
                    if (tag == L"n"sv) out += L'\n';
                    // The loop's own step then moves past the closing bracket.
                    i = end;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

// Shows marked-up text in one font and colour, since the tags are dropped and not applied. With
// DT_SINGLELINE the breaks from n tags turn into spaces in MakeLayout.
void CRenderEngine::DrawHtmlText(HDC hDC, CPaintManagerUI* pManager, RECT& rc,
                                 std::wstring_view text, DWORD dwTextColor, int iFont,
                                 UINT uStyle) {
    DrawText(hDC, pManager, rc, StripMarkup(text), dwTextColor, iFont, uStyle);
}

SIZE CRenderEngine::GetTextSize(HDC hDC, CPaintManagerUI* pManager, std::wstring_view text,
                                int iFont, UINT uStyle) {
    RECT rc{0, 0, 0, 0};
    // The rectangle has no width to wrap in, so DT_WORDBREAK is taken out, and MakeLayout skips
    // the ellipsis for the same reason; the size is that of the full text. The colour 0 is not
    // used while measuring.
    DrawText(hDC, pManager, rc, text, 0, iFont, (uStyle & ~DT_WORDBREAK) | DT_CALCRECT);
    // The rectangle starts at 0, 0, so right and bottom are the size.
    return SIZE{rc.right, rc.bottom};
}

}  // namespace DuiLib

// fontconfig, pango and glib keep process-wide caches that live until the process ends;
// leak checkers of sanitizer builds are told so, and see everything else.
extern "C" const char* __lsan_default_suppressions() {
    // The sanitizer runtime finds this function by its exact name, which is why it has C linkage.
    return "leak:libfontconfig.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\nleak:libglib-2.0."
           "so\n"
           "leak:libgobject-2.0.so\nleak:libharfbuzz.so\nleak:libcairo.so\n";
}

// pango starts fontconfig on a thread of its own and both synchronise through glib, which
// the thread checker does not see (the libraries are not instrumented); their races are theirs.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libfontconfig.so\nrace:libfontconfig.so\nrace:libglib-2.0.so\n"
           "race:libpango-1.0.so\nrace:libpangoft2-1.0.so\n";
}
