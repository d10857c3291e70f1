// Measuring a text with a font, for pages that size a control to the text it shows (the
// group path buttons of the address-book pages).
#pragma once

#include <string>
#include <string_view>

#include "win32/types.h"

// The font a text is measured with: its face and its size in pixels (the em height, as the
// kit's fonts hold it after layout scaling); the style is always regular.
struct TMeasureFont {
    std::wstring strFace;
    int nSize = 0;
};

// Measures the text as one block (line breaks start new lines) with the font on the kit's
// text engine and gives its width and height in pixels, each rounded up to a whole pixel.
// A missing font (null, an empty face or a size below 1) measures with the kit's default
// font. An empty text measures 0 by 0.
void MeasureTextSize(const TMeasureFont* pFont, win32::SIZE& tSize, std::wstring_view strText);
