// CUIDataMgr: the process-wide store of UI-wide settings and navigation state. Created on
// first use, never destroyed. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "uiframe/Singleton.h"

// Kept for the custom-settings page, which copies a control's text into it and reads it back.
struct TUserDefInfo {
    char m_achText[64];
    uint16_t m_wValue1;
    uint16_t m_wValue2;
};
static_assert(sizeof(TUserDefInfo) == 68);

class CUIDataMgr : public AppFrame::CSingleton<CUIDataMgr> {
public:
    // Made on first use; pages may read it until the process ends.
    static CUIDataMgr* GetInstance() { return CreateInstance(); }
    ~CUIDataMgr() override = default;

    void SetCurBackName(const std::wstring& name) { m_strCurBackName = name; }
    std::wstring GetCurBackName() const { return m_strCurBackName; }
    std::wstring GetBackName2() const { return m_strBackName2; }

    // Desktop mode when true (set from "pcversion" of "system.xml").
    int32_t m_bPcVersion = 1;
    TUserDefInfo m_tUserDefInfo{};
    // 1 once a page started a call or conference, 2 once the conference state arrived.
    int32_t m_nCallState = 0;
    std::wstring m_strCurBackName;
    std::wstring m_strBackName2;
    // The screen size the layouts are shown at.
    int32_t m_nScreenWidth = 1920;
    int32_t m_nScreenHeight = 1200;

private:
    friend class AppFrame::CSingleton<CUIDataMgr>;
    CUIDataMgr() = default;
};
