/*
 * Turns a logo or banner text into a bitmap file. GetLogoDrawParams or GetBannerDrawParams
 * translates the terminal's record into colours, sizes and alignment; RenderTitle hands these to
 * RenderTextBitmap, which measures the text, draws it in memory and passes the pixels to
 * SaveBitmapFile. The functions share no state, only the size tables below, so the order between
 * titles is free. The target folder has to exist before the first save, which is what
 * EnsureTitleFolder is for.
 */
#include "ui/settings/LocalRoomCfgBitmap.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <cstring>

#include "duilib/RenderEngine.h"
#include "win32/codepage.h"
#include "win32/files.h"

namespace {

constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;
constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;

// Whole points, rounded down: 50 pixels give 72 * 50 / 96 = 37, not 37.5.
int PointsOf(int nPixelSize) {
    return kPointsPerInch * nPixelSize / kScreenDpi;
}

// The next multiple of 4: 103 gives 104, and 104 stays.
int RoundUp4(int n) {
    return (n + 3) / 4 * 4;
}

// Pango counts in 1/1024 pixel, so 1025 units take 2 pixels. Zero and negative extents give 0.
int CeilDiv(int a, int b) {
    return a <= 0 ? 0 : (a + b - 1) / b;
}

// The caller owns the result and frees it with pango_font_description_free. The absolute size is
// in pixels, so the screen's DPI has no say in it.
PangoFontDescription* NewFontDesc(const std::string& family, double dPixels, bool bBold) {
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, family.c_str());
    pango_font_description_set_absolute_size(desc, dPixels * PANGO_SCALE);
    pango_font_description_set_weight(desc, bBold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    return desc;
}

void SetSource(cairo_t* cr, uint32_t argb) {
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
}

// Byte by byte, low byte first as the bitmap format wants it, whatever the byte order of the
// machine.
void PutLe16(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void PutLe32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Logo sizes by emSize (0 big, 1 mid, 2 little) for 1080p, 720p, 4CIF.
constexpr int kLogoSizes[2][3] = {{50, 42, 34}, {42, 34, 26}};
// Banner sizes by title length (below 32, 32..43, 44 and more) for 4K, 1080p, 720p, 4CIF.
constexpr int kBannerSizes[3][4] = {{144, 78, 48, 38}, {120, 60, 40, 32}, {96, 44, 32, 26}};
// Both tables are indexed by EmTitleRes, as are the columns of kBannerSizes: a change in the order
// of that enum has to be made here too.
constexpr int kBannerWidth[4] = {3840, 1920, 1280, 720};
constexpr int kBannerHeight[4] = {264, 132, 88, 70};
constexpr int kLogoMargin = 2;
constexpr int kLittle = 2;

}  // namespace

std::string TitleFontFamily() {
    return DuiLib::CRenderEngine::MapFontFamily(L"宋体") + ",sans-serif";
}

TTitleSize MeasureTitleText(const TTitleFont& font, std::wstring_view strText) {
    if (strText.empty()) return {};
    // One pixel is enough, since the surface only carries the layout and nothing is drawn on it.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    // Points become pixels here: 37 points are 37 * 96 / 72 = 49.33 pixels. RenderTextBitmap draws
    // the same title at 37 pixels, so the measured box is about a third larger than the drawn
    // text.
    PangoFontDescription* desc =
        NewFontDesc(font.strFamily, static_cast<double>(font.nPoints) * kScreenDpi / kPointsPerInch,
                    font.bBold);
    pango_layout_set_font_description(layout, desc);
    const std::string utf8 = win32::WideToUtf8(strText);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    PangoRectangle logical{};
    pango_layout_get_extents(layout, nullptr, &logical);
    pango_font_description_free(desc);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return {CeilDiv(logical.width, PANGO_SCALE), CeilDiv(logical.height, PANGO_SCALE)};
}

int RenderTextBitmap(int nPixelSize, const std::wstring& strPath, std::wstring_view strText,
                     int nFontStyle, uint32_t dwTextColor, uint32_t dwOutlineColor,
                     uint32_t dwBackColor, int nMargin, int nAlign, int nFixedWidth,
                     int nFixedHeight, const TTitleMeasure& measure, TTitleImage* pOut) {
    const int nPoints = PointsOf(nPixelSize);
    const bool bBold = nFontStyle == kTitleBold;
    const TTitleFont font{TitleFontFamily(), nPoints, bBold};
    const TTitleSize box = measure(font, strText);
    // A multiple of 4 makes the 24-bit rows come out without padding. A measured width of 101 with
    // margin 2 gives 103, then 104.
    int w = RoundUp4(box.cx + nMargin);
    int h = box.cy + nMargin;
    if (nFixedWidth > 0) w = nFixedWidth;
    if (nFixedHeight > 0) h = nFixedHeight;
    // Applies to a fixed height as well: the 4CIF banner's 70 lines become 72. A fixed width is
    // taken as it is.
    h = RoundUp4(h);
    // Reached by an empty text with no margin and no fixed size; no file is written and pOut is
    // left alone. With a logo's margin of 2 an empty text still gives a 4 × 4 picture.
    if (w <= 0 || h <= 0) return 0;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    SetSource(cr, dwBackColor);
    // SOURCE lays the background down as it is, alpha included. OVER has to be back before the
    // letters, so that their smoothed rims blend with it.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);

    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = NewFontDesc(font.strFamily, nPoints, bBold);
    pango_layout_set_font_description(layout, desc);
    const std::string utf8 = win32::WideToUtf8(strText);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    PangoRectangle ink{};
    PangoRectangle logical{};
    pango_layout_get_extents(layout, &ink, &logical);
    const double tw = static_cast<double>(logical.width) / PANGO_SCALE;
    const double th = static_cast<double>(logical.height) / PANGO_SCALE;
    // Negative when the text is wider than a fixed width: 2000 pixels in 1920 start at -40, and
    // both ends are cut alike.
    double x = (w - tw) / 2;
    // A text at the left or right edge keeps its drawn letters and their outline (half the
    // pen, the margin, and a pixel for the smoothed rim) inside the bitmap: flush with the
    // edge the outline of the first or last letter was cut.
    const double inkLeft = static_cast<double>(ink.x) / PANGO_SCALE;
    const double inkRight = static_cast<double>(ink.x + ink.width) / PANGO_SCALE;
    const double room = nMargin + 1.0;
    // Moves the drawn ink, not the layout's box, to the margin. With margin 2 the room is 3; ink
    // that begins 1.5 pixels into the layout puts x at 1.5 and the first letter at 3.
    if (nAlign == kTitleAlignLeft) x = room - inkLeft;
    if (nAlign == kTitleAlignRight) x = w - room - inkRight;
    cairo_move_to(cr, x, (h - th) / 2);
    pango_cairo_layout_path(cr, layout);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The pen runs centred on the letter's edge, so half of its width falls outside: margin 2
    // gives a pen of 4 and an outline of 2 pixels.
    cairo_set_line_width(cr, nMargin > 0 ? 2.0 * nMargin : 1.0);
    SetSource(cr, dwOutlineColor);
    // Keeps the path for the fill. The fill comes second, so it covers the inner half of the
    // stroke and the letters keep their full weight.
    cairo_stroke_preserve(cr);
    SetSource(cr, dwTextColor);
    cairo_fill(cr);
    pango_font_description_free(desc);
    g_object_unref(layout);
    cairo_destroy(cr);

    // Cairo may hold drawing back, so the pixels are read only after the flush.
    cairo_surface_flush(surface);
    TTitleImage image;
    image.cx = w;
    image.cy = h;
    image.adwPixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Copied row by row, because cairo's stride may be longer than w * 4 bytes.
    for (int y = 0; y < h; ++y)
        std::memcpy(&image.adwPixels[static_cast<size_t>(y) * static_cast<size_t>(w)],
                    data + static_cast<ptrdiff_t>(y) * stride, static_cast<size_t>(w) * 4);
    cairo_surface_destroy(surface);

    // Saved before the image is moved into pOut, since the move empties it. pOut receives the
    // picture even when the write fails.
    const int nResult = SaveBitmapFile(image, strPath);
    if (pOut != nullptr) *pOut = std::move(image);
    return nResult;
}

int SaveBitmapFile(const TTitleImage& image, const std::wstring& strPath) {
    if (image.cx <= 0 || image.cy <= 0 ||
        image.adwPixels.size() != static_cast<size_t>(image.cx) * static_cast<size_t>(image.cy))
        return 0;
    const uint32_t row = BitmapRowBytes(image.cx);
    const uint32_t imageBytes = row * static_cast<uint32_t>(image.cy);
    // Zero-filled, so the header fields not set below, the compression among them, and the padding
    // at the row ends are already right.
    std::vector<unsigned char> buf(kFileHeaderBytes + kInfoHeaderBytes + imageBytes, 0);
    unsigned char* p = buf.data();
    p[0] = 'B';
    p[1] = 'M';
    PutLe32(p + 2, static_cast<uint32_t>(buf.size()));
    PutLe32(p + 10, kFileHeaderBytes + kInfoHeaderBytes);
    PutLe32(p + 14, kInfoHeaderBytes);
    PutLe32(p + 18, static_cast<uint32_t>(image.cx));
    // A positive height tells readers that the bottom row comes first, in step with the loop
    // below.
    PutLe32(p + 22, static_cast<uint32_t>(image.cy));
    PutLe16(p + 26, 1);
    PutLe16(p + 28, 24);
    PutLe32(p + 34, imageBytes);
    unsigned char* pixels = p + kFileHeaderBytes + kInfoHeaderBytes;
    for (int y = 0; y < image.cy; ++y) {
        // Bottom row first.
        const uint32_t* src =
            &image.adwPixels[static_cast<size_t>(image.cy - 1 - y) * static_cast<size_t>(image.cx)];
        // Advances by the padded row: 5 pixels are 15 bytes, but the next row starts at 16.
        unsigned char* dst = pixels + static_cast<size_t>(y) * row;
        for (int x = 0; x < image.cx; ++x) {
            dst[3 * x] = static_cast<unsigned char>(src[x]);            // blue
            dst[3 * x + 1] = static_cast<unsigned char>(src[x] >> 8);   // green
            dst[3 * x + 2] = static_cast<unsigned char>(src[x] >> 16);  // red
        }
    }

    // Replaced as a whole: a reader never sees half a picture.
    const std::string_view bytes(reinterpret_cast<const char*>(buf.data()), buf.size());
    return win32::ReplaceFileContent(win32::WideToUtf8(strPath), bytes, 0644) ? 1 : 0;
}

bool EnsureTitleFolder(const std::wstring& strFolder) {
    // Trailing slashes are dropped, while a lone "/" stays.
    std::string path = win32::WideToUtf8(strFolder);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return win32::EnsureFolder(path, 0755) != FALSE;
}

TTitleDrawParams GetLogoDrawParams(const TWQShowLogo& tLogo, EmTitleRes emRes) {
    TTitleDrawParams t;
    t.nFontStyle = kTitleBold;
    t.nMargin = kLogoMargin;
    t.dwBack = kTitleWhite;
    switch (static_cast<int32_t>(tLogo.emColor)) {
        case 0:
            t.dwText = kTitleCyan, t.dwOutline = kTitleBlack;
            break;
        case 1:
            t.dwText = kTitleBlue, t.dwOutline = kTitleWhite;
            break;
        case 2:
            t.dwText = kTitleYellow, t.dwOutline = kTitleBlack;
            break;
        case 3:
            t.dwText = kTitleBlack, t.dwOutline = kTitleWhite;
            break;
        case 4:
            t.dwText = kTitleGreen, t.dwOutline = kTitleBlack;
            break;
        default:
            t.dwText = kTitleBlack, t.dwOutline = kTitleBlack;
            break;
    }
    // Big and mid share a row: size 1 at 720p gives 42 pixels, size 2 at 4CIF gives 26.
    const int nRow = static_cast<int32_t>(tLogo.emSize) == kLittle ? 1 : 0;
    int nCol = 0;  // 1080p (and 4K, which logos do not have)
    if (emRes == EmTitleRes::res720p) nCol = 1;
    if (emRes == EmTitleRes::res4CIF) nCol = 2;
    t.nPixelSize = kLogoSizes[nRow][nCol];
    // Styles 0 and 1 stand left, 4 and 5 right; 2, 3 and unknown values are centred.
    switch (static_cast<int32_t>(tLogo.emStyle)) {
        case 0:
        case 1:
            t.nAlign = kTitleAlignLeft;
            break;
        case 4:
        case 5:
            t.nAlign = kTitleAlignRight;
            break;
        default:
            t.nAlign = kTitleAlignCentre;
            break;
    }
    return t;
}

TTitleDrawParams GetBannerDrawParams(const TWQShowBanner& tBanner, EmTitleRes emRes) {
    TTitleDrawParams t;
    t.nFontStyle = kTitleBold;
    t.nMargin = 0;
    t.dwOutline = kTitleBlack;
    t.nAlign = kTitleAlignCentre;
    switch (static_cast<int32_t>(tBanner.emStyle)) {
        case 0:
            t.dwText = kTitleYellow, t.dwBack = kTitleRed;
            break;
        case 1:
            t.dwText = kTitleWhite, t.dwBack = kTitleDarkBlue;
            break;
        case 2:
            t.dwText = kTitleWhite, t.dwBack = kTitleRed;
            break;
        case 3:
            t.dwText = kTitleWhite, t.dwBack = kTitleBlack;
            break;
        case 4:
            t.dwText = kTitleRed, t.dwBack = kTitleBannerYellow;
            break;
        default:
            t.dwText = kTitleBlack, t.dwBack = kTitleBlack;
            break;
    }
    // The field may be full to its last byte without a terminator, so the count stops at its size.
    // It counts bytes, not characters: 40 bytes at 1080p take the middle row and 60 pixels, which
    // are drawn at 45.
    const size_t nLen = strnlen(tBanner.achBannerName, sizeof tBanner.achBannerName);
    const int nRow = nLen < 32 ? 0 : (nLen < 44 ? 1 : 2);
    const auto nCol = static_cast<size_t>(emRes);
    t.nPixelSize = kBannerSizes[nRow][nCol];
    t.nFixedWidth = kBannerWidth[nCol];
    t.nFixedHeight = kBannerHeight[nCol];
    return t;
}

int RenderTitle(const TTitleDrawParams& t, const std::wstring& strPath, std::wstring_view strText,
                const TTitleMeasure& measure) {
    return RenderTextBitmap(t.nPixelSize, strPath, strText, t.nFontStyle, t.dwText, t.dwOutline,
                            t.dwBack, t.nMargin, t.nAlign, t.nFixedWidth, t.nFixedHeight, measure);
}
