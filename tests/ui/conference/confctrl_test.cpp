// The conference control panel's frame: its message map and its names on the real skin.
#include "ui/conference/ConfCtrlLogic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "duilib/EditUI.h"
#include "app/UIMsgDef.h"
#include "protocol/uimsgid.h"
#include "serverclient/urlctrlif.h"
#include "tests/ui/pagebench/FakePageServices.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/conference/ConfCtrlServices.h"

namespace {

using ::testing::IsEmpty;

class FakeConfCtrlServices : public pagebench::CFakePageServices<IConfCtrlServices> {
public:
    // Hands out a copy of the public status field, so a test can change what the logic sees by
    // assigning to status between calls.
    void GetConfStatus(TWQDovConfStatus& out) override { out = status; }
    CQemConfCtrlIF* QemConfCtrl() override { return nullptr; }
    CZelConfCtrlIF* ZelConfCtrl() override { return nullptr; }
    uint32_t GetLoginIP() override { return 0; }
    bool GetScreenInfo(uint8_t, TScreenPosInfo&) override { return false; }
    TWQDovInfo GetDovInfo() override { return TWQDovInfo{}; }
    CZelConfigIF* ConfigCtrl() override { return nullptr; }
    uint32_t GetTerminalModel() override { return 0; }
    bool IsConnected() override { return false; }
    void Disconnect() override {}
    void WantExit() override {}
    std::string GetLoginUserName() override { return {}; }
    // The one flag answered with true; IsConnected and GetScreenInfo answer false, and
    // GetScreenInfo leaves its output argument untouched.
    bool IsPcVersion() override { return true; }
    CUrlConfCtrlIF* ServerConfCtrl() override { return nullptr; }
    std::vector<TUrlUlbInfo> GetUlbList() override { return {}; }
    std::wstring GetCurPageName() override { return page; }
    // Stores the name that GetCurPageName returns, so a page name written by the logic reads back
    // unchanged; it is empty until the first write.
    void SetCurPageName(const std::wstring& name) override { page = name; }

    // Value-initialised, so a test that sets nothing gives the logic a zeroed status rather than
    // indeterminate fields.
    TWQDovConfStatus status{};
    std::wstring page;
};

// The panel's map as the operator's notifications and the UI ids reach it, in dispatch order:
// (event type or "" for a UI id, control, handler).
struct TEntry {
    // Empty, not null, on rows for UI ids: the comparison builds a std::wstring from it, which a
    // null pointer would make undefined.
    const wchar_t* type;
    const wchar_t* control;
    // The handler's name as text. The map keeps the name beside the function pointer, and the test
    // compares the names because member function pointers would print nothing useful on a
    // mismatch.
    const wchar_t* handler;
};
// The position of a row here is its index in the real map, counted from 0: OnCreate is 0,
// OnSetMuteDovRsp 49, OnDisconnect 64, OnSelDefaultDualPortInd 96.
// WindowMessageEntriesBindTheirIds uses these same indices, so a row added or removed in the
// middle means changing the numbers there too.
const std::vector<TEntry>& ExpectedMap() {
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid for the callers.
    static const std::vector<TEntry> entries = {
        {L"windowcreate", L"ConfCtrlLayout", L"OnCreate"},
        {L"windowinit", L"ConfCtrlLayout", L"OnInit"},
        {L"selectchanged", L"confdov", L"OnTabConfDov"},
        {L"selectchanged", L"vidmix", L"OnTabVideoMix"},
        {L"selectchanged", L"confMix", L"OnTabConfMix"},
        {L"selectchanged", L"confpoll", L"OnTabConfPoll"},
        {L"selectchanged", L"confdual", L"OnTabConfDual"},
        {L"selectchanged", L"mixmotive", L"OnTabMixMotive"},
        {L"selectchanged", L"pip", L"OnTabPIP"},
        {L"selectchanged", L"seatmotive", L"OnTabSeatMotive"},
        {L"selectchanged", L"FeccCam", L"OnTabFeccCam"},
        {L"selectchanged", L"ConfInfo", L"OnTabConfInfo"},
        {L"selectchanged", L"ConfVideo", L"OnTabConfVideo"},
        {L"click", L"btnSet", L"OnBtnVedioItemSel"},
        {L"itemselect", L"VedioSourceList", L"OnVedioItemSel"},
        {L"click", L"btnGoLeft", L"OnBtnGoLeft"},
        {L"click", L"btnGoRight", L"OnBtnGoRight"},
        {L"click", L"BtnSetCtrl", L"OnBtnSetCtrl"},
        {L"click", L"BtnSetSpeaker", L"OnBtnSetSpeaker"},
        {L"click", L"BtnSetDual", L"OnBtnSetDual"},
        {L"click", L"BtnSetQuiet", L"OnBtnSetQuiet"},
        {L"click", L"BtnSetMute", L"OnBtnSetMute"},
        {L"click", L"BtnHungupDov", L"OnBtnHungupDov"},
        {L"click", L"BtnSelectPlay", L"OnBtnSelectPlay"},
        {L"click", L"BtnCancelSelView", L"OnBtnCancelSelView"},
        {L"itemclick", L"ConfDovListItem", L"OnConfDovItemClick"},
        {L"selectchanged", L"BtnConfDovSel", L"OnCheckConfDovItem"},
        {L"textchanged", L"ConfCtrlEdtSearch", L"OnSearchEditChange"},
        {L"itemselect", L"ComboConfCtrlShowEx", L"OnComboShowEx"},
        {L"click", L"ListBtnSetCam", L"OnBtnItemSetCam"},
        {L"click", L"ListBtnSetDual", L"OnBtnItemSetDual"},
        {L"click", L"ListBtnSetSpeaker", L"OnBtnItemSetSpeaker"},
        {L"click", L"ListBtnSelectPlay", L"OnBtnItemSelectPlay"},
        {L"click", L"ListBtnSetQuiet", L"OnBtnItemSetQuiet"},
        {L"click", L"ListBtnSetMute", L"OnBtnItemSetMute"},
        {L"click", L"ListBtnHangUp", L"OnBtnItemHangUp"},
        {L"click", L"BtnConfCall", L"OnBtnItemCall"},
        {L"click", L"BtnListMainPath", L"OnBtnListMainPath"},
        {L"click", L"txtMainPath", L"OnBtnListMainPath"},
        {L"selectchanged", L"CheckStartVideo", L"OnBtnCheckStartVideo"},
        {L"click", L"BtnCheckPauseVideo", L"OnBtnCheckPauseVideo"},
        {L"selectchanged", L"CheckDovDual", L"OnCheckLocalDovDual"},
        {L"selectchanged", L"CheckDualShotCut", L"OnCheckDualShotCut"},
        {L"selectchanged", L"CheckVoiceArouse", L"OnCheckPTPVoiceArouse"},
        {L"selectchanged", L"CheckVSShortCut", L"OnCheckVSShortCut"},
        {L"selectchanged", L"CheckSAShortCut", L"OnCheckSAShortCut"},
        {L"selectchanged", L"CheckPIP", L"OnCheckPIP"},
        {L"selectchanged", L"CheckPIPShortCut", L"OnCheckPIPShortCut"},
        {L"selectchanged", L"CheckSeatArouse", L"OnCheckPTPSeatArouse"},
        {L"", L"", L"OnSetMuteDovRsp"},
        {L"", L"", L"OnSetQuietDovRsp"},
        {L"", L"", L"OnPIPInd"},
        {L"", L"", L"OnPIPNty"},
        {L"", L"", L"OnDovDualRsp"},
        {L"", L"", L"OnRecvDualNty"},
        {L"", L"", L"OnDualOffLineNotify"},
        {L"", L"", L"OnSrcOffLineNotify"},
        {L"", L"", L"OnDualRcvInterruptNotify"},
        {L"", L"", L"OnDovDualNty"},
        {L"", L"", L"OnConfStateNty"},
        {L"", L"", L"OnRefreshDovLstNotify"},
        {L"", L"", L"OnRefreshDovLstNotify"},
        {L"", L"", L"OnSetTabShow"},
        {L"", L"", L"OnSetShortCheck"},
        {L"", L"", L"OnDisconnect"},
        {L"letterindexclk", L"ConfDovListIndex", L"OnLetterIndex"},
        {L"", L"", L"OnSpeakerNty"},
        {L"", L"", L"OnSpeakerInd"},
        {L"", L"", L"OnItemDualInd"},
        {L"", L"", L"OnItemDualNty"},
        {L"", L"", L"OnItemSelViewNty"},
        {L"", L"", L"OnCallOffDovInd"},
        {L"", L"", L"OnZvAuxInd"},
        {L"", L"", L"OnConfStateNty"},
        {L"", L"", L"OnShortCutQuiteAll"},
        {L"", L"", L"OnShortCutMuteAll"},
        {L"", L"", L"OnShortCutVoiceAct"},
        {L"", L"", L"OnVidSrcNty"},
        {L"", L"", L"OnVgaInfoNotify"},
        {L"", L"", L"OnVgaInfoNotify"},
        {L"", L"", L"OnSelDualPortInd"},
        {L"", L"", L"OnCloudSelViewStateNotify"},
        {L"", L"", L"OnFreshConfInfoNty"},
        {L"", L"", L"OnFreshConfChairManNty"},
        {L"", L"", L"OnFreshConfSpokenManNty"},
        {L"", L"", L"OnFreshConfMtsNty"},
        {L"", L"", L"OnFreshConfMtStateNty"},
        {L"", L"", L"OnFreshConfVideoNty"},
        {L"", L"", L"OnStartConfVideoReq"},
        {L"", L"", L"OnFreshConfVadNty"},
        {L"", L"", L"OnChangeConfVadReq"},
        {L"", L"", L"OnSpokesManNotify"},
        {L"", L"", L"OnDualModeNotify"},
        {L"", L"", L"OnShowErrorMessgge"},
        {L"", L"", L"OnConfSwitchInfoNty"},
        {L"", L"", L"OnEditSetFocus"},
        {L"", L"", L"OnSelDefaultDualPortInd"},
    };
    return entries;
}

// Flattens both tables to one string per row and compares the whole lists, so a missing, extra,
// renamed or reordered row fails. UI-id rows carry no id here: two of them with the same handler
// look alike, and the next test tells them apart.
TEST(ConfCtrlMapTest, NinetySevenEntriesInDispatchOrder) {
    FakeConfCtrlServices services;
    CConfCtrlLogic logic(services);
    const AppFrame::TMsgMapEntry* e = logic.GetMessageMap()->pEntries;
    std::vector<std::wstring> got;
    // The map has no stored length; a row with a null handler ends it. Each row becomes "type
    // control handler", for example "click btnSet OnBtnVedioItemSel", while a UI-id row has two
    // leading spaces, as in "  OnDisconnect".
    for (; e->m_pfnHandler != nullptr; ++e)
        got.push_back(std::wstring(e->m_szEventType) + L" " + e->m_szControlName + L" " +
                      e->m_szHandlerName);
    std::vector<std::wstring> want;
    for (const TEntry& t : ExpectedMap())
        want.push_back(std::wstring(t.type) + L" " + t.control + L" " + t.handler);
    // Checks the expected table itself before the extra rows go in, so an edit that drops a row
    // from it is reported as such and not as a long list difference.
    ASSERT_EQ(want.size(), 97u);
    // The discussion and roll-call tabs, which the chair's look shows, follow the 97.
    want.push_back(L"selectchanged audmix OnTabAudMix");
    // The two appended rows take indices 97 and 98, so the indices of the first 97 stay as they
    // were.
    want.push_back(L"selectchanged confroll OnTabConfRoll");
    EXPECT_EQ(got, want);
}

// Samples the UI-id rows by position and checks what the names cannot show: the id each one
// answers to.
TEST(ConfCtrlMapTest, WindowMessageEntriesBindTheirIds) {
    FakeConfCtrlServices services;
    CConfCtrlLogic logic(services);
    struct TCase {
        uint32_t id;
        int index;
    };
    // Indices follow ExpectedMap. Rows 59 and 73 both name OnConfStateNty, and 78 and 79 both name
    // OnVgaInfoNotify, so only the id shows that the right one of each pair stands in its place.
    const TCase cases[] = {
        {UI_SET_MUTE_DOV_RSP, 49},      {UI_CONF_STATE_NTY, 59},    {UI_DISCONNECT, 64},
        {UI_CHAIR_CONF_INFO_NTY, 73},   {UI_CONF_VGA_INFO_NTY, 79}, {UI_CONF_SWITCH_INFO_NTY, 94},
        {DuiLib::UI_EDIT_SET_FOCUS, 95}};
    const AppFrame::TMsgMapEntry* entries = logic.GetMessageMap()->pEntries;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(entries[c.index].m_dwMsgID, c.id);
        // The row must also be marked as a window message; a matching id on a row of another type
        // would not prove the binding.
        EXPECT_EQ(entries[c.index].m_nType, AppFrame::emMsgMapWndMsg);
    }
}

// The frame's names hold on the shipped skin; the rows from kFirstTabPageName on are laid out
// by the tab pages' own files.
TEST(ConfCtrlBenchTest, FrameNamesHoldOnTheSkin) {
    // The first slice of kConfCtrlNames, rows 0 to kFirstTabPageName - 1, copied into an array of
    // exactly that size for CheckPageNames.
    TPageName frame[kFirstTabPageName];
    std::copy(std::begin(kConfCtrlNames), std::begin(kConfCtrlNames) + kFirstTabPageName,
              std::begin(frame));
    // The last slice, from kFirstFrameName to the end. Its size comes from nmConfCtrlCount while
    // the copy runs to std::end, so the enum's count and the table's length must agree. Rows
    // between the two slices are not checked here.
    TPageName mainFrame[nmConfCtrlCount - kFirstFrameName];
    std::copy(std::begin(kConfCtrlNames) + kFirstFrameName, std::end(kConfCtrlNames),
              std::begin(mainFrame));
    pagebench::CPageBench bench;
    EXPECT_THAT(bench.CheckPageNames(frame), IsEmpty());
    EXPECT_THAT(bench.CheckPageNames(mainFrame), IsEmpty());
}

}  // namespace
