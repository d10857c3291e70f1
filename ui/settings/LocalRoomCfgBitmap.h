// Title bitmaps: the texts of the terminal's logos and banners drawn into 24-bit Windows
// bitmaps, one file per screen and output resolution, which the local room settings page
// uploads to the terminal.
//
// Drawing is cairo and pango: the text is measured at P points on a 96 DPI screen (P from
// the pixel size, 72 × size / 96), laid out as an outline path at an em of P pixels, stroked
// with round joins at 2 × margin pixels (margin 0: a one-pixel hairline) in the outline
// colour and filled with the text colour. The face is the kit's alias of "宋体", else
// "sans-serif": the sizes follow the rules below, the glyphs are whatever fontconfig gives.
//
// Files: uncompressed 24-bit BMP, rows bottom-up, each padded to 4 bytes; the image size
// field holds row length × height. A file is written beside its target under a fresh name
// and renamed over it, so an existing file is replaced whole; a link, a device or a folder in
// its place is refused and left as it is, never written through. UI thread; synchronous.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/qvxrecords.h"

// Colours, 0xAARRGGBB.
inline constexpr uint32_t kTitleCyan = 0xFF00FFFF;
inline constexpr uint32_t kTitleBlue = 0xFF0000FF;
inline constexpr uint32_t kTitleYellow = 0xFFFFEB00;
inline constexpr uint32_t kTitleBannerYellow = 0xFFFFFF00;
inline constexpr uint32_t kTitleBlack = 0xFF000000;
inline constexpr uint32_t kTitleWhite = 0xFFFFFFFF;
inline constexpr uint32_t kTitleGreen = 0xFF00FF00;
inline constexpr uint32_t kTitleRed = 0xFFFF0000;
inline constexpr uint32_t kTitleDarkBlue = 0xFF1D2088;

// Font style and alignment codes of RenderTextBitmap.
inline constexpr int kTitleRegular = 0;
inline constexpr int kTitleBold = 1;
inline constexpr int kTitleAlignLeft = 1;
inline constexpr int kTitleAlignRight = 2;
inline constexpr int kTitleAlignCentre = 0;

// The terminal's output resolutions. The logo has no 4K file.
enum class EmTitleRes : uint8_t { res4K, res1080p, res720p, res4CIF };

// The font a title is measured with.
struct TTitleFont {
    std::string strFamily;  // pango family list
    int nPoints = 0;
    bool bBold = false;
};

// The text's box in whole pixels (width, height), rounded up.
struct TTitleSize {
    int cx = 0;
    int cy = 0;
};

using TTitleMeasure = std::function<TTitleSize(const TTitleFont&, std::wstring_view)>;

// Measures the text as one line with the font at 96 DPI; an empty text measures 0 × 0.
TTitleSize MeasureTitleText(const TTitleFont& font, std::wstring_view strText);

// The family list the titles are drawn with.
std::string TitleFontFamily();

// An ARGB image, rows top-down, cx × cy pixels.
struct TTitleImage {
    int cx = 0;
    int cy = 0;
    std::vector<uint32_t> adwPixels;
};

// Draws the text (see the top of this file) and writes it with SaveBitmapFile. Font style
// kTitleBold is bold; alignment kTitleAlignLeft / kTitleAlignRight, anything else centred; a
// fixed width or height of 0 lets the text decide. 1 when the file was written, else 0.
// The measure is the real one unless a test gives its own; pOut, when given, receives the
// drawn image.
int RenderTextBitmap(int nPixelSize, const std::wstring& strPath, std::wstring_view strText,
                     int nFontStyle, uint32_t dwTextColor, uint32_t dwOutlineColor,
                     uint32_t dwBackColor, int nMargin, int nAlign, int nFixedWidth,
                     int nFixedHeight, const TTitleMeasure& measure = MeasureTitleText,
                     TTitleImage* pOut = nullptr);

// Writes the image as a 24-bit bitmap, replacing the file. 1 or 0 (folder missing, image
// empty, disk full).
int SaveBitmapFile(const TTitleImage& image, const std::wstring& strPath);

// Makes sure the bitmaps' folder exists as a real folder (created when missing, with its
// parent in place); false when it cannot be made or is a link or anything but a folder.
bool EnsureTitleFolder(const std::wstring& strFolder);

// Row length of a 24-bit bitmap line, in bytes.
constexpr uint32_t BitmapRowBytes(int cx) {
    return ((static_cast<uint32_t>(cx) * 24u + 31u) / 32u) * 4u;
}

// Everything RenderTextBitmap needs for one title at one resolution.
struct TTitleDrawParams {
    int nPixelSize = 0;
    int nFontStyle = kTitleBold;
    uint32_t dwText = kTitleBlack;
    uint32_t dwOutline = kTitleBlack;
    uint32_t dwBack = kTitleBlack;
    int nMargin = 0;
    int nAlign = kTitleAlignCentre;
    int nFixedWidth = 0;
    int nFixedHeight = 0;
};

// Logo: margin 2 on white, bold, colours by emColor, size by emSize, alignment by emStyle.
// There is no 4K logo: res4K gives the 1080p sizes.
TTitleDrawParams GetLogoDrawParams(const TWQShowLogo& tLogo, EmTitleRes emRes);
// Banner: hairline outline in black, bold, centred, the resolution's fixed size; colours by
// emStyle, pixel size by the byte length of the title.
TTitleDrawParams GetBannerDrawParams(const TWQShowBanner& tBanner, EmTitleRes emRes);

// Draws one title with its parameters (the text is UI text).
int RenderTitle(const TTitleDrawParams& tParams, const std::wstring& strPath,
                std::wstring_view strText, const TTitleMeasure& measure = MeasureTitleText);
