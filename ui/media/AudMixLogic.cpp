// The discussion tab: its map, the member pages of six with their paging and highlight, the
// rebuild of the members from the terminal's discussion state, the command that sends the whole
// member list, and the resets.
#include "ui/media/AudMixLogic.h"

#include <algorithm>
#include <string>

#include "app/GbkField.h"
#include "app/LogicRegistry.h"
#include "app/PageHandlers.h"
#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "duilib/ControlUI.h"
#include "duilib/EditUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/uimsgid.h"
#include "session/qemconfctrlif.h"
#include "ui/media/AudMixServices.h"
#include "ui/media/MediaListEdit.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"

ZEL_PROVIDE_PAGE(CAudMixLogic, CAudMixServices)

namespace {

constexpr int32_t kCallConnected = 2;  // em_CALL_CONNECTED
// Marks a free slot in the terminal's id list and, as the speaker's id, that there is no speaker.
constexpr uint16_t kNoEp = 0xFFFF;
// The value the tab puts into the result field of the commands it sends.
constexpr uint32_t kDiscussRetUnset = 1000;

// The panel builds its tab pages when its window initialises.
[[maybe_unused]] const bool g_linkedAudMix = [] {
    // Registered while static objects are initialised, when no tab need exist yet, so the instance
    // is looked up at each call and not captured here.
    PageLinks().UpdateDiscussLst = [] {
        // Without the tab or a conference there are no pages to rebuild; nothing else follows.
        if (CAudMixLogic* tab = CAudMixLogic::GetInstance()) (void)tab->UpdateDiscussLst();
    };
    return true;
}();

// GetInterface hands back an untyped pointer, so the name asked for and the type cast to must stay
// a pair; the same holds for the casts below. Null stands for a missing control or one of another
// kind.
DuiLib::COptionUI* AsOption(DuiLib::CControlUI* c) {
    return c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
}

}  // namespace

// The speaker and delete buttons repeat in each member row, so one entry by name serves all rows;
// the tag that UpdateDiscussLst sets on them holds the member's id.
APPFRAME_BEGIN_MSG_MAP(CAudMixLogic)
MSG_NOTIFY(L"itemclick", kAudMixSelDisDovConfList, OnSelConfItemClick)
MSG_NOTIFY(L"itemclick", AudMixName(nmAmDiscussListItem), OnDiscussListItem)
MSG_NOTIFY(L"selectchanged", AudMixName(nmAmBtnConfDovSel), OnCheckConfItem)
MSG_NOTIFY(L"click", AudMixName(nmAmBtnSelOK), OnBtnSelRoomOK)
MSG_NOTIFY(L"click", AudMixName(nmAmBtnSelAll), OnBtnSelAll)
MSG_NOTIFY(L"click", AudMixName(nmAmBtnSelCancel), OnBtnSelCancel)
MSG_NOTIFY(L"textchanged", AudMixName(nmAmEdtConfSearch), OnSearchEditChange)
MSG_NOTIFY(L"itemselect", kAudMixComboAddrShowEx, OnComboAddrShowEx)
MSG_NOTIFY(L"click", AudMixName(nmAmBtnSpeaker), OnBtnSpeaker)
MSG_NOTIFY(L"click", AudMixName(nmAmBtnDelDisc), OnBtnDelDisc)
MSG_NOTIFY(L"click", AudMixName(nmAmBtnChange), OnBtnChangeConf)
MSG_NOTIFY(L"click", AudMixName(nmAmBtnListLeft), OnBtnListLeft)
MSG_NOTIFY(L"click", AudMixName(nmAmBtnListRight), OnBtnListRight)
MSG_NOTIFY(L"click", AudMixName(nmAmBtnAdd), OnBtnAddConf)
MSG_NOTIFY(L"selectchanged", AudMixName(nmAmCheckAudioExcitation), OnCheckAudioExc)
MSG_NOTIFY(L"selectchanged", AudMixName(nmAmCheckConfDiscussShortCut), OnCheckDisShortCut)
MSG_NOTIFY(L"selectchanged", AudMixName(nmAmCheckStartDicsuss), OnCheckStartDisc)
MSG_WNDMSG(UI_CONF_STATE_NTY, OnConfStateNotify)
MSG_WNDMSG(UI_AUD_MIX_UPDATE_NTY, RefreshAudMixList)
MSG_WNDMSG(UI_REFRESH_DOV_LIST, OnRefreshDovList)
MSG_WNDMSG(UI_AUD_MIX_DIS_LIST_OPR_IND, OnAudMixDisListOprInd)
MSG_WNDMSG(UI_AUD_MIX_VAC_OPR_IND, OnAudMixVacOprInd)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_WNDMSG(UI_START_AUD_MIX_IND, OnStartAudMixInd)
MSG_WNDMSG(UI_SPEAKER_NTY, OnSpeakerNty)
MSG_WNDMSG(UI_SPEAKER_IND, OnSpeakerInd)
MSG_WNDMSG(UI_CONNECT_RSP, OnConnectRsp)
APPFRAME_END_MSG_MAP()

// ---- helpers ----------------------------------------------------------------------------------

bool CAudMixLogic::InConf() {
    // The call state is asked for each time and not cached, so ReadConf, GetConf and
    // OnConfStateNotify judge by the answer of that moment.
    TWQDovConfStatus status{};
    m_services.GetConfStatus(status);
    return static_cast<int32_t>(status.emState) == kCallConnected;
}

// False means there is no conference and read was not called. In a conference without a
// controller, read gets a default record and the answer is still true. RefreshAudMixList captures
// locals by reference and uses them right after, so read must have run before this returns.
bool CAudMixLogic::ReadConf(const std::function<void(const TQemConfInfo&)>& read) {
    if (!InConf()) return false;
    if (CQemConfCtrlIF* qem = m_services.QemConfCtrl()) {
        qem->ReadConfInfo(read);
    } else {
        read(TQemConfInfo{});
    }
    return true;
}

// True without a controller leaves conf as it was, so callers pass in a freshly made record.
bool CAudMixLogic::GetConf(TQemConfInfo& conf) {
    if (!InConf()) return false;
    // A copy of the controller's record: it always answers 0.
    if (CQemConfCtrlIF* qem = m_services.QemConfCtrl()) (void)qem->GetConfInfo(conf);
    return true;
}

void CAudMixLogic::AddLog(const std::wstring& text) {
    CallPageLink(PageLinks().AddMsg, text, false);
}

DuiLib::CControlUI* CAudMixLogic::Find(EmAudMixName name) {
    return AppFrame::FindControl(GetPaintManager(), AudMixName(name));
}

DuiLib::CSlideTabLayoutUI* CAudMixLogic::SlideTab() {
    DuiLib::CControlUI* c = Find(nmAmConfDiscussSlidetab);
    return c != nullptr
               ? static_cast<DuiLib::CSlideTabLayoutUI*>(c->GetInterface(L"SlideTabLayout"))
               : nullptr;
}

DuiLib::CTouchListUI* CAudMixLogic::CandidateList() {
    DuiLib::CControlUI* c = Find(nmAmOnlinDovConfList);
    return c != nullptr ? static_cast<DuiLib::CTouchListUI*>(c->GetInterface(L"TouchList"))
                        : nullptr;
}

// Null when the tab has no page at m_wCurPage, as after a rebuild outside a conference, which
// leaves the tab empty.
DuiLib::CTouchListUI* CAudMixLogic::CurPageList() {
    DuiLib::CSlideTabLayoutUI* tab = SlideTab();
    DuiLib::CControlUI* page = tab != nullptr ? tab->GetItemAt(m_wCurPage) : nullptr;
    return page != nullptr ? static_cast<DuiLib::CTouchListUI*>(page->GetInterface(L"TouchList"))
                           : nullptr;
}

DuiLib::CControlUI* CAudMixLogic::PageRow(int page, int row) {
    DuiLib::CSlideTabLayoutUI* tab = SlideTab();
    DuiLib::CControlUI* c = tab != nullptr && page >= 0 ? tab->GetItemAt(page) : nullptr;
    auto* list =
        c != nullptr ? static_cast<DuiLib::CTouchListUI*>(c->GetInterface(L"TouchList")) : nullptr;
    return list != nullptr && row >= 0 ? list->GetItemAt(row) : nullptr;
}

void CAudMixLogic::DoRowCase(DuiLib::CControlUI* row, EmAudMixName caseName) {
    if (row != nullptr && GetPaintManager() != nullptr)
        GetPaintManager()->DoCase(AudMixName(caseName), row);
}

void CAudMixLogic::SetSpeakerImages(DuiLib::CControlUI* row, bool bSpeaker) {
    DuiLib::CControlUI* btn =
        row != nullptr && GetPaintManager() != nullptr
            ? GetPaintManager()->FindSubControlByName(row, AudMixName(nmAmBtnSpeaker))
            : nullptr;
    if (btn == nullptr) return;
    const wchar_t* select = bSpeaker ? kCancelSelectImage : kAppointSelectImage;
    btn->SetAttribute(L"focusedimage", select);
    btn->SetAttribute(L"pushedimage", select);
    btn->SetAttribute(L"normalimage", bSpeaker ? kCancelNormalImage : kAppointNormalImage);
}

void CAudMixLogic::UpdateArrows() {
    // The right arrow follows the page count of UpdateDiscussLst: on page 0 with 6 members, 6 <= 6
    // opens page 1, which holds no member yet; with 5 members it stays off. OnBtnListRight repeats
    // this test, so the two must change together.
    const size_t n = m_vecMember.size();
    AppFrame::SetControlEnabled(m_wCurPage != 0, GetPaintManager(), AudMixName(nmAmBtnListLeft));
    AppFrame::SetControlEnabled(kDiscussPageRows * (m_wCurPage + 1u) <= n, GetPaintManager(),
                                AudMixName(nmAmBtnListRight));
}

void CAudMixLogic::SetSelAllText(bool bUnselect) {
    ShowSelAllCaption(GetPaintManager(), AudMixName(nmAmBtnSelAll), bUnselect);
}

void CAudMixLogic::ShowTicks() {
    ShowPickerTicks(GetPaintManager(), AudMixName(nmAmBtnSelAll), AudMixName(nmAmBtnSelOK), m_ticks,
                    m_bSelAll);
}

void CAudMixLogic::ResetSearch() {
    m_bSearching = false;
    m_vecSearchResult.clear();
    AppFrame::SetControlText(L"", GetPaintManager(), AudMixName(nmAmEdtConfSearch));
}

// Climbs from the control through its parents, so a button inside a row serves as well as the row
// itself. The result is the place within the page, not the member's index: row 2 on page 1 gives
// 2, and the member is 6 * 1 + 2 = 8. Outside a member row it is -1.
int CAudMixLogic::RowPlaceOf(DuiLib::CControlUI* control) {
    for (DuiLib::CControlUI* c = control; c != nullptr; c = c->GetParent()) {
        if (c->GetName() != AudMixName(nmAmDiscussListItem)) continue;
        auto* item = static_cast<DuiLib::IListItemUI*>(c->GetInterface(L"ListItem"));
        return item != nullptr ? item->GetIndex() : -1;
    }
    return -1;
}

TDiscussMember CAudMixLogic::MemberOf(const TDovInfo& dov, uint16_t wSpeaker) const {
    TDiscussMember m;
    m.m_strName = GbkFieldText(dov.m_achRoomName);
    m.m_wEpId = dov.m_wEpID;
    m.m_wScreenNum = dov.m_wSpeakerNum;
    // Without the first test, having no speaker (0xFFFF) would mark a room whose own id is 0xFFFF.
    m.m_bSpeaker = wSpeaker != kNoEp && dov.m_wEpID == wSpeaker;
    return m;
}

// ---- member pages -----------------------------------------------------------------------------

bool CAudMixLogic::UpdateDiscussLst() {
    // Discards the pages and builds them again from m_vecMember, so code that changes the members
    // calls this afterwards. The selection and the screen total describe the old pages and are
    // reset first. After a false answer pages may be missing.
    m_nSelItem = -1;
    m_nScreenTotal = 0;
    DuiLib::CSlideTabLayoutUI* tab = SlideTab();
    if (tab == nullptr) return false;
    // The old pages go before the conference is checked, so without one the tab is left empty. Row
    // pointers taken earlier must not be used past this point.
    for (int i = 0; i < tab->GetCount(); ++i) {
        auto* page =
            static_cast<DuiLib::CContainerUI*>(tab->GetItemAt(i)->GetInterface(L"Container"));
        if (page != nullptr) page->RemoveAll();
    }
    tab->RemoveAll();

    const size_t n = m_vecMember.size();
    // One page more than the full ones: 0 to 5 members give 1 page, 6 give 2, 12 give 3. Both
    // arrows are hidden when there is a single page.
    const size_t pages = n / kDiscussPageRows + 1;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlVisible(pages > 1, pm, AudMixName(nmAmBtnListLeft));
    AppFrame::SetControlVisible(pages > 1, pm, AudMixName(nmAmBtnListRight));

    TQemConfInfo conf;
    if (!GetConf(conf)) return false;
    const bool bStarted = conf.m_bDiscussStart != 0;

    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    if (factory == nullptr) return false;
    for (size_t p = 0; p < pages; ++p) {
        DuiLib::CControlUI* pageCtl = factory->CreateControl(AudMixName(nmAmDicListItem));
        auto* page = pageCtl != nullptr
                         ? static_cast<DuiLib::CContainerUI*>(pageCtl->GetInterface(L"Container"))
                         : nullptr;
        if (page == nullptr) {
            delete pageCtl;
            return false;
        }
        for (size_t j = 0; j < static_cast<size_t>(kDiscussPageRows); ++j) {
            const size_t k = kDiscussPageRows * p + j;
            // Member rows are built whatever the total; free rows follow only while the screens
            // counted are below kDiscussMaxScreens. Since k reaches n after the last member, the
            // total is complete when the limit is first applied.
            if (k >= n && m_nScreenTotal >= kDiscussMaxScreens) break;
            DuiLib::CControlUI* row = factory->CreateControl(AudMixName(nmAmDiscussListItem));
            if (row == nullptr) break;
            if (!page->Add(row)) {
                // A row that could not be added still belongs to this method; an added one belongs
                // to the page.
                delete row;
                break;
            }
            if (k < n) {
                const TDiscussMember& m = m_vecMember[k];
                m_nScreenTotal += m.m_wScreenNum;
                AppFrame::SetControlText(m.m_strName, pm, AudMixName(nmAmLbConfName), row);
                DuiLib::CControlUI* del = pm->FindSubControlByName(row, AudMixName(nmAmBtnDelDisc));
                if (del != nullptr) {
                    del->SetTag(m.m_wEpId);
                    // A running discussion keeps its last member: with one left, its delete button
                    // is disabled.
                    if (n == 1 && bStarted) del->SetEnabled(false);
                }
                if (DuiLib::CControlUI* spk =
                        pm->FindSubControlByName(row, AudMixName(nmAmBtnSpeaker))) {
                    // The row is new, so its speaker button is tagged only in a running
                    // discussion, and only the speaker's row needs its images changed.
                    if (bStarted) {
                        DoRowCase(row, nmAmCaseSpeaker);
                        spk->SetTag(m.m_wEpId);
                        if (m.m_bSpeaker) SetSpeakerImages(row, true);
                    } else {
                        DoRowCase(row, nmAmCaseNoSpeaker);
                    }
                }
            } else {
                DoRowCase(row, nmAmCaseDiscListNoSel);
            }
        }
        if (!tab->Add(page)) {
            delete page;
            return false;
        }
    }
    // Fewer members can leave the index past the end: going from 12 to 11 drops the pages from 3
    // to 2, and index 2 becomes 1.
    if (m_wCurPage >= pages) m_wCurPage = static_cast<uint16_t>(pages - 1);
    tab->SetAttribute(L"selectedid", std::to_wstring(m_wCurPage));
    tab->SetAttribute(L"pos", L"150,0,1586,600");
    UpdateArrows();
    return true;
}

void CAudMixLogic::ChangePage(int step) {
    if (SlideTab() == nullptr) return;
    const int n = static_cast<int>(m_vecMember.size());
    if (DuiLib::CTouchListUI* list = CurPageList()) {
        const int sel = list->GetCurSel() >= 0 ? list->GetCurSel() : m_nSelItem;
        // Only a member row goes back to the normal case, so that a free row keeps its own look:
        // with 8 members, page 1 has members in rows 0 and 1, and row 2 (6 * 1 + 2 = 8) is free.
        if (sel >= 0 && kDiscussPageRows * m_wCurPage + sel < n)
            DoRowCase(list->GetItemAt(sel), nmAmCaseDiscListNormal);
        list->SelectItem(-1);
    }
    // The number is a row of the page being left; kept, it would point at a different member on
    // the new page.
    m_nSelItem = -1;
    // The disabled arrows keep the index within the pages.
    m_wCurPage = static_cast<uint16_t>(m_wCurPage + step);
    SlideTab()->SelectItem(m_wCurPage);
    UpdateArrows();
}

bool CAudMixLogic::OnBtnListLeft(DuiLib::TNotifyUI& /*msg*/) {
    // Tested here as well as through the disabled arrow: from page 0 a step of -1 would wrap the
    // 16-bit index to 65535.
    if (m_wCurPage > 0) ChangePage(-1);
    return true;
}

bool CAudMixLogic::OnBtnListRight(DuiLib::TNotifyUI& /*msg*/) {
    if (kDiscussPageRows * (m_wCurPage + 1u) <= m_vecMember.size()) ChangePage(1);
    return true;
}

bool CAudMixLogic::OnDiscussListItem(DuiLib::TNotifyUI& msg) {
    TQemConfInfo conf;
    if (!GetConf(conf)) return false;
    // With no members here, or a free first slot in the terminal's list, no row can be
    // highlighted.
    if (m_vecMember.empty() || conf.m_tAuxMixList.m_awList[0] == kNoEp) return true;
    const int i = RowPlaceOf(msg.pSender);
    if (i < 0) return true;
    const int n = static_cast<int>(m_vecMember.size());
    DuiLib::CTouchListUI* list = CurPageList();
    auto rowAt = [&](int r) { return list != nullptr ? list->GetItemAt(r) : nullptr; };
    // At most one row of the page is highlighted, and m_nSelItem is its place. A tap on the
    // highlighted member clears it, a tap on another member moves it, and a tap on a free row only
    // removes it.
    if (kDiscussPageRows * m_wCurPage + i < n) {
        if (m_nSelItem == i) {
            DoRowCase(rowAt(i), nmAmCaseDiscListNormal);
            m_nSelItem = -1;
            return true;
        }
        if (m_nSelItem != -1) DoRowCase(rowAt(m_nSelItem), nmAmCaseDiscListNormal);
        DoRowCase(rowAt(i), nmAmCaseDiscListSel);
        m_nSelItem = i;
    } else {
        if (m_nSelItem != -1 && kDiscussPageRows * m_wCurPage + m_nSelItem < n)
            DoRowCase(rowAt(m_nSelItem), nmAmCaseDiscListNormal);
        m_nSelItem = -1;
    }
    return true;
}

bool CAudMixLogic::OnSelConfItemClick(DuiLib::TNotifyUI& /*msg*/) {
    return PageDoNothing();
}

bool CAudMixLogic::OnComboAddrShowEx(DuiLib::TNotifyUI& /*msg*/) {
    return PageDoNothing();
}

// ---- members from the terminal, and back ------------------------------------------------------

bool CAudMixLogic::RefreshAudMixList(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                     bool& /*bHandled*/) {
    // Brings the check boxes, the members and the pages in line with the terminal's record. A
    // pending deletion ends here even when no conference can be read.
    m_bDelPending = false;
    bool bRead = false;
    // Read where the terminal session keeps it: the conference's rooms are not copied.
    const bool bInConf = ReadConf([&](const TQemConfInfo& conf) {
        DuiLib::COptionUI* vac = AsOption(Find(nmAmCheckAudioExcitation));
        // Returning early, here or for the start box, leaves bRead false, so the members and pages
        // stay as they were.
        if (vac == nullptr) return;
        const bool bVac = conf.m_bDiscussVacOn != 0;
        // Set through SelectedNoMsg because selectchanged of this box is mapped to
        // OnCheckAudioExc, the handler for the operator's own change; the start box below is
        // treated alike.
        if (vac->IsSelected() != bVac) vac->SelectedNoMsg(bVac);
        DuiLib::COptionUI* start = AsOption(Find(nmAmCheckStartDicsuss));
        if (start == nullptr) return;
        const bool bStarted = conf.m_bDiscussStart != 0;
        if (start->IsSelected() != bStarted) start->SelectedNoMsg(bStarted);
        vac->SetEnabled(bStarted);

        m_vecMember.clear();
        for (uint16_t id : conf.m_tAuxMixList.m_awList) {
            // Free slots are skipped wherever they stand: {3, 0xFFFF, 5} gives two members in that
            // order.
            if (id == kNoEp) continue;
            if (const TDovInfo* dov = conf.FindDovByEpID(id)) {
                m_vecMember.push_back(MemberOf(*dov, conf.m_wSpeaker));
            } else {
                // A room missing from the conference record is kept by its id alone.
                // UpdateAudMixLst sends the whole of m_vecMember, so dropping it here would leave
                // it out of the next command.
                TDiscussMember m;
                m.m_wEpId = id;
                m_vecMember.push_back(m);
            }
        }
        bRead = true;
    });
    if (!bInConf || !bRead) return false;
    // Without the tab or a conference there are no pages to rebuild; nothing else follows.
    (void)UpdateDiscussLst();
    return false;
}

// Sends the member list as a whole and not as a change, so m_vecMember must be complete before the
// call. Outside a conference there is nothing to send and the answer is true. A missing start box
// gives false without a log entry; a missing controller or a non-zero answer gives false and is
// logged.
bool CAudMixLogic::UpdateAudMixLst() {
    m_services.Trace("\n[CAudMixLogic::UpdateAudMixLst]:begin \n");
    TQemConfInfo conf;
    if (!GetConf(conf)) {
        m_services.Trace("\n[CAudMixLogic::UpdateAudMixLst]:end \n");
        return true;
    }
    DuiLib::COptionUI* start = AsOption(Find(nmAmCheckStartDicsuss));
    if (start == nullptr) return false;
    TConfAuxMixInfo info{};
    info.m_wConfID = conf.m_wConfID;
    // Taken from the check box and not from the conference record, so the command carries the
    // operator's choice even where the record still differs.
    info.m_bStart = start->IsSelected() ? 1 : 0;
    info.m_bVacOn = 0;
    // Every slot is marked free first, because a slot left at 0 would read as a room id: members 3
    // and 5 give 3, 5 and then 0xFFFF to the end. Members beyond kDiscussMaxIds are not sent.
    std::fill(std::begin(info.m_atAuxMixList.m_awList), std::end(info.m_atAuxMixList.m_awList),
              kNoEp);
    for (size_t i = 0; i < m_vecMember.size() && i < kDiscussMaxIds; ++i)
        info.m_atAuxMixList.m_awList[i] = m_vecMember[i].m_wEpId;
    info.m_atAuxMixList.m_bAudMixOn = 0;
    info.m_atAuxMixList.m_bVacOn = 0;
    info.m_emRet = static_cast<EmDiscussRspRet>(kDiscussRetUnset);
    CQemConfCtrlIF* qem = m_services.QemConfCtrl();
    if (qem == nullptr || qem->UpdateAudMix(&info) != 0) {
        AddLog(L"会议讨论控制失败");
        return false;
    }
    m_services.Trace("\n[CAudMixLogic::UpdateAudMixLst]:end \n");
    return true;
}

// ---- resets -----------------------------------------------------------------------------------

bool CAudMixLogic::OnDisconnect(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                bool& /*bHandled*/) {
    // Returns the tab to its unconnected state, including the picker page, its ticks and the
    // replace mode. A new field that belongs to one connection needs its reset here too.
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    m_wCurPage = 0;
    // The arrows are set here because UpdateDiscussLst returns before UpdateArrows when there is
    // no conference.
    AppFrame::SetControlEnabled(false, pm, AudMixName(nmAmBtnListLeft));
    AppFrame::SetControlEnabled(true, pm, AudMixName(nmAmBtnListRight));
    m_nSelItem = -1;
    m_bSelAll = false;
    m_bDelPending = false;
    ResetSearch();
    m_nScreenTotal = 0;
    m_bAfterConnect = false;
    m_bReplaceMode = false;
    m_nReplaceIndex = -1;
    AppFrame::SetControlVisible(false, pm, AudMixName(nmAmPageDiscSelConfList));
    SetSelAllText(false);
    m_ticks.DropAll();
    // Emptied before the rebuild below, which counts its pages from this list: no members make one
    // page, so both arrows are hidden.
    m_vecMember.clear();
    m_vecCandidate.clear();
    UpdateSelRoomList();
    // Without the tab or a conference there are no pages to rebuild; nothing else follows.
    (void)UpdateDiscussLst();
    return true;
}

bool CAudMixLogic::OnConfStateNotify(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                     bool& /*bHandled*/) {
    // During a conference a state change leaves the tab alone; only a call that is not connected
    // resets it. Unlike OnDisconnect, this keeps the candidates, the ticks, the replace mode and
    // m_bAfterConnect.
    if (InConf()) return false;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    m_vecMember.clear();
    m_wCurPage = 0;
    AppFrame::SetControlEnabled(false, pm, AudMixName(nmAmBtnListLeft));
    AppFrame::SetControlEnabled(true, pm, AudMixName(nmAmBtnListRight));
    m_bSelAll = false;
    SetSelAllText(false);
    m_nSelItem = -1;
    m_bDelPending = false;
    ResetSearch();
    // Without the tab or a conference there are no pages to rebuild; nothing else follows.
    (void)UpdateDiscussLst();
    return false;
}

bool CAudMixLogic::OnConnectRsp(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                bool& /*bHandled*/) {
    // OnDisconnect is the counterpart that clears this flag.
    m_bAfterConnect = true;
    return true;
}
