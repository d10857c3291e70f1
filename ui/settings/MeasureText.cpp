#include "ui/settings/MeasureText.h"

#include "duilib/PaintManagerUI.h"
#include "duilib/RenderEngine.h"

void MeasureTextSize(const TMeasureFont* pFont, win32::SIZE& tSize, std::wstring_view strText) {
    // A paint manager of its own holds the font as its default one. Its default is the kit's
    // default font, which stays when the caller's font is missing. The size is taken as it
    // is: the caller's font is already scaled with the layout.
    DuiLib::CPaintManagerUI pm;
    if (pFont != nullptr && !pFont->strFace.empty() && pFont->nSize > 0) {
        DuiLib::TFontInfo* pInfo = pm.GetDefaultFontInfo();
        pInfo->sFontName = pFont->strFace;
        pInfo->iSize = pFont->nSize;
        pInfo->bBold = false;
        pInfo->bItalic = false;
        pInfo->bUnderline = false;
        DuiLib::CRenderEngine::CreateFontDesc(*pInfo);
    }
    // The engine's pixel extents round the logical box outwards: whole pixels, rounded up.
    tSize = DuiLib::CRenderEngine::GetTextSize(nullptr, &pm, strText, -1, 0);
}
