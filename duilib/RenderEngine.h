// Drawing of the kit: colours, images (with source and destination rectangles, nine-grid
// corners, fade, mask and tiling) and text (pango, with the DT_ flags), all on a cairo
// context. Image decoding goes through SDL2_image.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "duilib/UIDefs.h"

struct _cairo_surface;
struct _PangoFontDescription;
struct SDL_Surface;

namespace DuiLib {

// One decoded image. The surface is premultiplied ARGB32 owned by the record.
struct TImageInfo {
    TImageInfo() = default;
    ~TImageInfo();
    TImageInfo(const TImageInfo&) = delete;
    TImageInfo& operator=(const TImageInfo&) = delete;

    _cairo_surface* surface = nullptr;
    int nX = 0;
    int nY = 0;
    bool bAlpha = false;
    std::wstring sResType;
    DWORD dwMask = 0;
};

struct TFontInfo {
    TFontInfo() = default;
    ~TFontInfo();
    TFontInfo(const TFontInfo&) = delete;
    TFontInfo& operator=(const TFontInfo&) = delete;

    std::wstring sFontName;
    int iSize = 12;  // pixel height of the em square, after layout scaling
    bool bBold = false;
    bool bUnderline = false;
    bool bItalic = false;
    _PangoFontDescription* pDesc = nullptr;
    int tmHeight = 0;  // line height in pixels
};

// Fields of an image description ("file='a.png' source='0,0,8,8' corner='2,2,2,2'").
struct TDrawImageInfo {
    std::wstring sFile;
    std::wstring sResType;
    RECT rcDest{};
    bool bDest = false;
    RECT rcSource{};
    bool bSource = false;
    RECT rcCorner{};
    DWORD dwMask = 0;
    BYTE uFade = 255;
    bool bHole = false;
    bool bTiledX = false;
    bool bTiledY = false;
};

class CRenderEngine {
public:
    // The family pango is asked for: Windows font names the skin uses map to the CJK font
    // installed with the console; other names keep that font as fallback.
    static std::string MapFontFamily(std::wstring_view name);
    static void CreateFontDesc(TFontInfo& font);

    // Decodes PNG, JPEG, BMP or GIF (first frame) bytes; pixels of the mask colour
    // (RGB, when dwMask is not 0) become transparent. Null when the bytes do not decode, and,
    // before any decoding, when they are more than kMaxImageBytes, of another format, or a
    // picture wider or higher than kMaxImageSide (pictures also come from peers: snapshots).
    static std::unique_ptr<TImageInfo> LoadImageMem(const unsigned char* data, size_t size,
                                                    DWORD dwMask = 0);
    static std::unique_ptr<TImageInfo> LoadImageFile(std::wstring_view name, DWORD dwMask = 0);
    static constexpr size_t kMaxImageBytes = size_t{8} << 20;
    static constexpr int kMaxImageSide = 4096;
    // The picture's size as its header gives it (PNG, JPEG, BMP, GIF); false for another
    // format or a header cut short.
    static bool PeekImageSize(const unsigned char* data, size_t size, int& nWidth, int& nHeight);
    // A premultiplied ARGB32 copy of a decoded SDL surface (mask as above); pAlpha, when
    // given, says whether any pixel is not opaque. Null when the conversion fails.
    static _cairo_surface* SurfaceFromSdl(SDL_Surface* decoded, DWORD dwMask = 0,
                                          bool* pAlpha = nullptr);

    static TDrawImageInfo ParseImageString(std::wstring_view description);

    static void DrawColor(HDC hDC, const RECT& rc, DWORD color);
    static void DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond,
                             bool bVertical);
    static void DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor);
    static void DrawRoundRect(HDC hDC, const RECT& rc, int nSize, int width, int height,
                              DWORD dwPenColor);
    static void DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor);

    // Draws rcSource of the image into rcDest, keeping the rcCorner margins (source pixels)
    // unstretched; only the part inside rcPaint is touched.
    static void DrawImage(HDC hDC, const TImageInfo* image, const RECT& rcDest, const RECT& rcPaint,
                          const RECT& rcSource, const RECT& rcCorner, BYTE uFade = 255,
                          bool bHole = false, bool bTiledX = false, bool bTiledY = false);
    // Draws an image description into rcItem (its "dest" is relative to rcItem's top-left
    // and scaled with the layout). False when the image cannot be loaded.
    static bool DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem,
                                const RECT& rcPaint, std::wstring_view description);

    // Draws a mosaic along rc (vertically or horizontally): start and end pieces at their
    // (scaled) sizes at both ends, whole middle pieces in between and the rest of the gap
    // as one middle piece squeezed to it. Pieces are folder + "\" + name. False when one of
    // the three images cannot be loaded.
    static bool DrawMosaic(HDC hDC, CPaintManagerUI* pManager, const RECT& rc, const RECT& rcPaint,
                           std::wstring_view folder, const std::array<const wchar_t*, 3>& names,
                           bool bVertical);

    // Draws text with DT_ flags; with DT_CALCRECT it measures instead and sets rc's right
    // and bottom to the text's extent.
    static void DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, std::wstring_view text,
                         DWORD dwTextColor, int iFont, UINT uStyle);
    // Text with the skin's inline markup ("{b}", "{c #FF0000}", "<i>" ...): the markup is
    // taken out and the words drawn plainly with the label's font and colour.
    static void DrawHtmlText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, std::wstring_view text,
                             DWORD dwTextColor, int iFont, UINT uStyle);
    static std::wstring StripMarkup(std::wstring_view text);
    static SIZE GetTextSize(HDC hDC, CPaintManagerUI* pManager, std::wstring_view text, int iFont,
                            UINT uStyle);
};

}  // namespace DuiLib
