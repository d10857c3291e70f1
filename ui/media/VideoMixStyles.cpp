// The picture-composition tab's 30 styles: the table, the style page's list built from it, the
// style page's handlers, and the style names of the style button.
#include <algorithm>
#include <cwchar>
#include <string>

#include "app/UIMsgDef.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TileLayoutUI.h"
#include "protocol/uimsgid.h"
#include "ui/media/VideoMixLogic.h"
#include "ui/media/VideoMixServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"

// The table feeds both the list the user sees and m_vecMixStyle, filled row by row in the same
// order, so a list index also finds the style. A click only stores the style in m_tSelStyle; the
// OK button compares it with the server's record and sends the change. Layout 0 stands for the
// automatic mode throughout, and the other layout numbers are what the server's nLayout is matched
// against. InitMixStyleList must run before the style names can be looked up.
const TVidMixStyleRow kVidMixStyleRows[30] = {
    {L"自动", L"auto.png", 0, 0, 0},
    {L"一画面", L"1.png", 1, wq_MxrStyle_ONE, 1},
    {L"二画面", L"2-1.png", 2, wq_MxrStyle_VTWO, 2},
    {L"二画面1", L"2-2.png", 63, wq_MxrStyle_HTWO, 2},
    {L"二画面2", L"2-3.png", 62, wq_MxrStyle_HTWO, 2},
    {L"二画面3", L"2-4.png", 61, wq_MxrStyle_HTWO, 2},
    {L"二画面4", L"2-5.png", 3, wq_MxrStyle_HTWO, 2},
    {L"三画面1", L"3-1.png", 23, wq_MxrStyle_THREE, 3},
    {L"三画面2", L"3.png", 4, wq_MxrStyle_THREE, 3},
    {L"四画面", L"4-1.png", 5, wq_MxrStyle_FOUR, 4},
    {L"五画面", L"5.png", 35, 0, 5},
    {L"六画面", L"6.png", 6, wq_MxrStyle_SIX, 6},
    {L"七画面", L"7.png", 13, wq_MxrStyle_SEVEN, 7},
    {L"八画面", L"8.png", 7, wq_MxrStyle_EIGHT, 8},
    {L"九画面", L"9.png", 8, wq_MxrStyle_NINE, 9},
    {L"十画面", L"10-2.png", 18, wq_MxrStyle_TEN_M, 10},
    {L"十一画面", L"11.png", 38, 0, 11},
    {L"十二画面", L"12.png", 39, 0, 12},
    {L"十三画面", L"13-2.png", 19, wq_MxrStyle_THIRTEEN_M, 13},
    {L"十四画面", L"14.png", 17, 0, 14},
    {L"十五画面", L"15.png", 20, 0, 15},
    {L"十六画面", L"16.png", 11, wq_MxrStyle_SIXTEEN, 16},
    {L"十七画面", L"17.png", 46, 0, 17},
    {L"十八画面", L"18.png", 48, 0, 18},
    {L"十九画面", L"19.png", 51, 0, 19},
    {L"二十画面", L"20-1.png", 14, wq_MxrStyle_TWENTY, 20},
    {L"二十一画面", L"21.png", 54, 0, 21},
    {L"二十二画面", L"22.png", 56, 0, 22},
    {L"二十四画面", L"24.png", 59, 0, 24},
    {L"二十五画面", L"25.png", 27, wq_MxrStyle_TWENTYFIVE, 25},
};

void CVideoMixLogic::InitMixStyleList() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    DuiLib::CControlUI* area = AppFrame::FindControl(pm, VideoMixName(nmVmMixCfgList));
    m_pMixCfgList = area != nullptr
                        ? static_cast<DuiLib::CTileLayoutUI*>(area->GetInterface(L"TileLayout"))
                        : nullptr;
    // The channel area is stored before the style list is looked for, so it stays set even if that
    // list is missing.
    if (m_pMixCfgList == nullptr) return;
    DuiLib::CControlUI* listCtl = AppFrame::FindControl(pm, VideoMixName(nmVmMixStyleList));
    auto* list = listCtl != nullptr ? static_cast<DuiLib::CListUI*>(listCtl->GetInterface(L"List"))
                                    : nullptr;
    if (list == nullptr) return;
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    // Emptied first, so that another call does not store the rows twice.
    m_vecMixStyle.clear();
    for (const TVidMixStyleRow& row : kVidMixStyleRows) {
        TVidMixStyle style{};
        DuiLib::CControlUI* item = factory != nullptr
                                       ? factory->CreateControl(VideoMixName(nmVmVideoMixStyleItem))
                                       : nullptr;
        style.wLayout = row.wLayout;
        style.emStyle = static_cast<EMMxrStyle>(row.nTermStyle);
        // One place is kept back for the closing zero, which comes from the cleared style because
        // wmemcpy writes none. A longer name is cut to fit.
        const size_t n = std::min(row.strName.size(), std::size(style.achName) - 1);
        std::wmemcpy(style.achName, row.strName.data(), n);
        style.dwChnlNum = row.dwChnlNum;
        if (item != nullptr)
            AppFrame::SetControlBkImage(
                std::wstring(kVidMixStyleFolder) + std::wstring(row.strPicture), pm,
                VideoMixName(nmVmMixStyleImg), item);
        // Stored even when no item could be made, so StyleNameOfLayout still knows the layout.
        m_vecMixStyle.push_back(style);
        // An item the list did not take still belongs to this code and is deleted here.
        if (item != nullptr && !list->Add(item)) delete item;
    }
    // Posted only after the styles are stored, since refreshing the style button looks its name up
    // in them.
    m_services.PostToAllWindows(UI_FRESH_CONF_MXRS_NTY, 0, 0);
}

// Layout 35 gives the name of the five-picture row; a layout outside the table gives nullopt, and
// the caller then keeps the old text.
std::optional<std::wstring> CVideoMixLogic::StyleNameOfLayout(int32_t nLayout) const {
    for (const TVidMixStyle& style : m_vecMixStyle)
        if (style.wLayout == nLayout) return std::wstring(style.achName);
    return std::nullopt;
}

bool CVideoMixLogic::OnChooseMixStyle(DuiLib::TNotifyUI& /*msg*/) {
    const TUrlMxrInfo mxr = ReadMxrs();
    if (mxr.wMode == emMxrModeOff) {
        m_services.ShowMessageBox(L"请先开启画面合成");
        return false;
    }
    AppFrame::SetControlVisible(true, GetPaintManager(), VideoMixName(nmVmPageVidMixStyle));
    DuiLib::CControlUI* listCtl = Find(nmVmMixStyleList);
    auto* list = listCtl != nullptr ? static_cast<DuiLib::CListUI*>(listCtl->GetInterface(L"List"))
                                    : nullptr;
    if (list != nullptr) {
        const auto it =
            std::find_if(m_vecMixStyle.begin(), m_vecMixStyle.end(), [this](const TVidMixStyle& s) {
                // The preselection goes by the terminal's style, not the server's layout. Several
                // rows can share one: wq_MxrStyle_HTWO stands in four rows, and the search stops
                // at the first, index 3.
                return s.emStyle == m_tCurMxr.m_tMxrStyle.m_emMxrStyle;
            });
        if (it != m_vecMixStyle.end())
            list->SelectItem(static_cast<int>(it - m_vecMixStyle.begin()), false);
    }
    return true;
}

bool CVideoMixLogic::OnVideoMixStyleClick(DuiLib::TNotifyUI& msg) {
    auto* item = msg.pSender != nullptr
                     ? static_cast<DuiLib::IListItemUI*>(msg.pSender->GetInterface(L"ListItem"))
                     : nullptr;
    // The index is checked against the vector because list and vector are separate; a click
    // outside it keeps the earlier choice.
    if (item != nullptr && item->GetIndex() >= 0 &&
        static_cast<size_t>(item->GetIndex()) < m_vecMixStyle.size())
        m_tSelStyle = m_vecMixStyle[static_cast<size_t>(item->GetIndex())];
    return true;
}

bool CVideoMixLogic::OnBtnVidMixStyleOK(DuiLib::TNotifyUI& /*msg*/) {
    if (!InConf()) {
        AppFrame::SetControlVisible(false, GetPaintManager(), VideoMixName(nmVmPageVidMixStyle));
        return false;
    }
    TUrlMxrInfo mxr = ReadMxrs();
    const uint16_t wLayout = m_tSelStyle.wLayout;
    // Equal layouts normally need no request: fixed layout 5 with 5 chosen sends nothing. In
    // automatic mode the record may also hold 5, and choosing 5 must still switch to fixed, which
    // the second half catches.
    if (wLayout != mxr.nLayout || (mxr.wMode == emMxrModeAuto && wLayout != 0)) {
        if (wLayout == 0) {
            // nLayout stays as read; the mode alone asks for the automatic layout.
            mxr.wMode = emMxrModeAuto;
        } else {
            mxr.wMode = emMxrModeFixed;
            mxr.nLayout = wLayout;
        }
        SendChange(mxr);
    }
    AppFrame::SetControlVisible(false, GetPaintManager(), VideoMixName(nmVmPageVidMixStyle));
    return true;
}

// Only hides the page: nothing is sent, and m_tSelStyle keeps the style clicked last.
bool CVideoMixLogic::OnBtnVidMixStyleCancel(DuiLib::TNotifyUI& /*msg*/) {
    AppFrame::SetControlVisible(false, GetPaintManager(), VideoMixName(nmVmPageVidMixStyle));
    return true;
}
