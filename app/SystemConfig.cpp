#include "app/SystemConfig.h"

#include <climits>

#include "app/LogicRegistry.h"
#include "app/UIDataMgr.h"
#include "app/ZelMsgManager.h"
#include "duilib/PaintManagerUI.h"
#include "uiframe/AppFrame.h"

namespace {

// Written once at start-up on the UI thread.
std::wstring g_systemConfigPath;

// Reads a decimal number at pos (optional leading blanks and sign, as the C library reads
// it); 0 when there is none or it does not fit an int. Moves pos past what it read.
long ReadDecimal(std::wstring_view text, size_t& pos) {
    while (pos < text.size() && (text[pos] == L' ' || text[pos] == L'\t')) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == L'-' || text[pos] == L'+'))
        negative = text[pos++] == L'-';
    long value = 0;
    bool overflow = false;
    for (; pos < text.size() && text[pos] >= L'0' && text[pos] <= L'9'; ++pos) {
        value = value * 10 + (text[pos] - L'0');
        if (value > INT_MAX) overflow = true, value = INT_MAX;
    }
    if (overflow) return 0;
    return negative ? -value : value;
}

std::wstring ReadAttribute(const std::wstring& file, const wchar_t* attr) {
    std::wstring value;
    if (AppFrame::IDocManager* docs = AppFrame::IDocManager::GetInstance())
        docs->GetAttribute(file, attr, value, L"");
    return value;
}

}  // namespace

bool ParseResolution(std::wstring_view text, int& width, int& height) {
    size_t pos = 0;
    long w = ReadDecimal(text, pos);
    if (pos < text.size()) ++pos;  // the separator, whatever it is
    long h = ReadDecimal(text, pos);
    // NOTE: a negative size would turn the layout inside out; it counts as absent.
    if (w <= 0 || h <= 0) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

void SetSystemConfigPath(const std::wstring& fileName) {
    g_systemConfigPath = fileName;
    LoadSystemConfig(fileName);
}

std::wstring GetSystemConfigPath() {
    return g_systemConfigPath;
}

bool LoadSystemConfig(const std::wstring& fileName) {
    // The document manager opens files against the resource path, so the system document is
    // read before the skin folder becomes that path: from the current folder.
    std::wstring skin = ReadAttribute(fileName, L"skin");
    DuiLib::CPaintManagerUI::SetResourcePath(skin.empty() ? std::wstring(kDefaultSkinFolder)
                                                          : skin);

    CUIDataMgr* data = CUIDataMgr::GetInstance();
    data->m_bPcVersion = ReadAttribute(fileName, L"pcversion") == L"true";

    // Panel mode reads the screen size from the document two folders above the skin folder.
    std::wstring resolutionDoc = data->m_bPcVersion ? fileName : L"..\\..\\" + fileName;
    int width = 0;
    int height = 0;
    if (ParseResolution(ReadAttribute(resolutionDoc, L"Resolution"), width, height)) {
        if (width != kDesignWidth || height != kDesignHeight)
            DuiLib::CPaintManagerUI::SetLayoutScale(true, static_cast<double>(width) / kDesignWidth,
                                                    static_cast<double>(height) / kDesignHeight);
        data->m_nScreenWidth = width;
        data->m_nScreenHeight = height;
    } else {
        data->m_nScreenWidth = kDesignWidth;
        data->m_nScreenHeight = kDesignHeight;
    }

    RegisterLogics();
    // The UI event bus exists before either facade and lives as long as the process.
    IZelMsgManager::CreateInstance<CZelMsgManager>();
    return true;
}
