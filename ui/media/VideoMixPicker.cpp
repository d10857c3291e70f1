// The picture-composition tab's room picker: opening it from a channel, the endpoint list of the
// server conference (full and search fills), the check boxes and select all, placing the
// checked endpoints into the channels, and the room-and-screen choice of the terminal's rooms
// with its letter index.
#include <algorithm>
#include <iterator>
#include <string>

#include "app/GbkField.h"
#include "app/HZPYSearch.h"
#include "app/PinyinList.h"
#include "app/RecordOrder.h"
#include "duilib/ControlUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecordutil.h"
#include "ui/media/MediaEntryKeys.h"
#include "ui/media/VideoMixLogic.h"
#include "ui/media/VideoMixServices.h"
#include "ui/media/MediaListEdit.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"

namespace {

constexpr int kItemButtonLevels = 6;
constexpr wchar_t kImgSel[] = L"res\\list\\item_sel.png";
constexpr wchar_t kImgNormal[] = L"res\\list\\item_normal.png";
constexpr wchar_t kImgMonitor[] = L"res\\list\\imgMonitor.png";
constexpr wchar_t kImgStudio[] = L"res\\list\\imgStudio.png";
constexpr wchar_t kImgOrdinary[] = L"res\\list\\imgOrdinary.png";
constexpr uint32_t kEpTypeRoom = 1;
constexpr uint32_t kEpTypeServer = 2;
constexpr uint32_t kEpTypeMcu = 5;
constexpr uint32_t kEpTypeGateway = 7;
constexpr uint32_t kEpTypeRecorder = 8;
constexpr uint16_t kThreeScreens = 3;

DuiLib::COptionUI* AsOption(DuiLib::CControlUI* c) {
    return c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
}

DuiLib::CTouchListUI* AsTouchList(DuiLib::CControlUI* c) {
    return c != nullptr ? static_cast<DuiLib::CTouchListUI*>(c->GetInterface(L"TouchList"))
                        : nullptr;
}

bool IsListElement(DuiLib::CControlUI* c) {
    return c != nullptr && c->GetInterface(L"ListItem") != nullptr;
}

}  // namespace

DuiLib::CTouchListUI* CVideoMixLogic::PickerList() {
    return AsTouchList(AppFrame::FindControl(GetPaintManager(), kVmVidMixDovConfList));
}

void CVideoMixLogic::SetSelAll(bool bSet) {
    m_bSelAll = bSet;
    ShowSelAllCaption(GetPaintManager(), kVmBtnVidMixSelAll, bSet);
}

DuiLib::CControlUI* CVideoMixLogic::InItem(DuiLib::CControlUI* item, std::wstring_view name) {
    return GetPaintManager()->FindSubControlByName(item, name);
}

// ---- opening and closing ----------------------------------------------------------------------

bool CVideoMixLogic::OnBtnVidMixAddDov(DuiLib::TNotifyUI& msg) {
    const int k = ChannelAbove(msg.pSender, kItemButtonLevels);
    if (k < 0) return true;
    m_nCurChnl = k;
    AppFrame::SetControlText(L"", GetPaintManager(), kVmEdtVidMixSearch);
    // Rows a notice left out of date are made for the endpoints as they are now.
    // A new choice.
    m_ticks.DropAll();
    if (m_mtRowsDue.Due()) {
        m_mtRowsDue.Clear();
        UpdateShowMtList();
    } else {
        ShowMtRows();
    }
    AppFrame::SetControlVisible(true, GetPaintManager(), kVmPageVidMixSelConfList);
    return true;
}

void CVideoMixLogic::ClosePicker() {
    AppFrame::SetControlVisible(false, GetPaintManager(), kVmPageVidMixSelConfList);
    m_ticks.DropAll();
    UpdateShowMtList();
}

bool CVideoMixLogic::OnBtnSelCancel(DuiLib::TNotifyUI& /*msg*/) {
    ClosePicker();
    return true;
}

bool CVideoMixLogic::OnBtnSelRoomOK(DuiLib::TNotifyUI& /*msg*/) {
    // The rooms ticked in view; a tick the search hides is not placed.
    const std::vector<TUrlMtInfo> checked = m_ticks.TicksInView();
    if (checked.empty()) {
        m_services.ShowMessageBox(L"请选择要添加的会场");
        return false;
    }
    TUrlMxrInfo mxr = ReadMxrs();
    if (m_nCurChnl >= 0) {
        int chn = m_nCurChnl;
        for (const TUrlMtInfo& mt : checked) {
            if (chn >= m_wMaxChnl) break;
            // The first free entry: a follow entry has no mt_id either, but is not free.
            for (size_t i = 0; i < kMxrMembers; ++i) {
                TUrlMxrMember& m = mxr.atMember[i];
                if (m.wMemberType != emMxrFree || m.achMtId[0] != '\0') continue;
                QvxSetText(m.achMtId, QvxFieldText(mt.achMtId).substr(0, kMxrMtIdChars));
                m.wMemberType = emMxrMt;
                m.wChnIdx = static_cast<uint16_t>(chn);
                break;
            }
            ++chn;
        }
    }
    SendChange(mxr);
    m_ticks.DropAll();
    UpdateShowMtList();
    AppFrame::SetControlVisible(false, GetPaintManager(), kVmPageVidMixSelConfList);
    return true;
}

// ---- the endpoint list ------------------------------------------------------------------------

bool CVideoMixLogic::IsSelMt(const TUrlMtInfo& mt) const {
    return m_ticks.IsTicked(mt);
}

void CVideoMixLogic::BindMtRow(DuiLib::CControlUI* row, int entry) {
    if (entry < 0 || static_cast<size_t>(entry) >= m_vecShowMt.size()) return;
    TUrlMtInfo& mt = m_vecShowMt[static_cast<size_t>(entry)];
    AppFrame::SetControlText(PickerMtName(mt), GetPaintManager(), kVmMixAddrEntryName, row);
    row->SetUserData(MtEntryKey(mt));
    ShowRowChecked(GetPaintManager(), row, kVmBtnMixRoomSel, IsSelMt(mt));
}

// The rows of m_vecShowMt, made for the endpoints in view; the select-all caption and the
// confirmation follow the ticks in view.
void CVideoMixLogic::ShowMtRows() {
    DuiLib::CTouchListUI* list = PickerList();
    if (list == nullptr) return;
    // Sorted by the initials of their aliases, as the panel's endpoint list, for the letter index.
    m_vecShowKeys = SortByPinyinInitials(
        m_vecShowMt, [](const TUrlMtInfo& mt) { return QvxFieldText(mt.achAlias); });
    if (m_pMtRows == nullptr)
        m_pMtRows = MakePickerRows(
            kVmMixScreenSelWatchItem,
            [this](DuiLib::CControlUI* row, int entry) { BindMtRow(row, entry); },
            [this](int entry) { return PickerKey(m_vecShowMt[static_cast<size_t>(entry)]); });
    const int n = static_cast<int>(m_vecShowMt.size());
    const DuiLib::EmBoundKeep keep = m_mtPlace.Next(
        AppFrame::GetControlText(GetPaintManager(), kVmEdtVidMixSearch), *m_pMtRows, n);
    m_ticks.ShowEntries(m_vecShowMt);
    list->SetBoundRows(m_pMtRows.get(), n, keep);
    ShowPickerTicks(GetPaintManager(), kVmBtnVidMixSelAll, kVmBtnVidMixSelOK, m_ticks, m_bSelAll);
}

void CVideoMixLogic::UpdateShowMtList() {
    if (!InConf()) return;
    m_pMt = m_services.GetConfMtList();
    // A tick stays with its endpoint while the conference lists it.
    (void)m_ticks.SetSource(*m_pMt);
    m_vecShowMt.clear();
    if (PickerList() == nullptr) return;
    for (const TUrlMtInfo& mt : *m_pMt)
        if (mt.wOnline != 0) m_vecShowMt.push_back(mt);
    ShowMtRows();
}

bool CVideoMixLogic::SearchFill() {
    m_vecSelDovScreen.clear();
    SetSelAll(false);
    DuiLib::CControlUI* edit = AppFrame::FindControl(GetPaintManager(), kVmEdtVidMixSearch);
    if (edit == nullptr || edit->GetText().empty()) {
        UpdateShowMtList();
        return false;
    }
    if (PickerList() == nullptr) return false;
    m_vecShowMt.clear();
    // The endpoints' texts are prepared where they changed, the text once per keystroke.
    std::vector<size_t> places;
    ListOnlineMatches(edit->GetText(), *m_pMt, m_searchKeys, m_vecShowMt, places);
    ShowMtRows();
    return true;
}

bool CVideoMixLogic::OnSearchEditChange(DuiLib::TNotifyUI& /*msg*/) {
    return SearchFill();
}

bool CVideoMixLogic::OnRefreshDovList(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                      bool& /*bHandled*/) {
    // A hidden picker's rows are made when it is seen again.
    if (InConf() && m_mtRowsDue.SeenElseDue(GetPaintManager())) RefreshMtRows();
    return true;
}

void CVideoMixLogic::RefreshMtRows() {
    m_pMt = m_services.GetConfMtList();
    // A tick stays with its endpoint while the conference lists it; the search stays.
    (void)m_ticks.SetSource(*m_pMt);
    // The list shows what matches; how many is not needed here.
    (void)SearchFill();
}

bool CVideoMixLogic::OnCheckConfDovItem(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* item = msg.pSender != nullptr ? msg.pSender->GetParent() : nullptr;
    DuiLib::CControlUI* owner = item != nullptr ? item->GetParent() : nullptr;
    if (owner == nullptr || owner->GetName() != kVmVidMixDovConfList) return false;
    DuiLib::COptionUI* box = AsOption(msg.pSender);
    if (box == nullptr || !IsListElement(item)) return true;
    if (FindEntryByKey(m_vecDov, item->GetUserData(), DovEntryKey) != nullptr) {
        // A terminal room's item: its box is no endpoint (its screens are chosen by their own
        // checks); only its look follows.
        item->SetBkImage(box->IsSelected() ? kImgSel : kImgNormal);
        return true;
    }
    // The endpoint by the key its row was bound with, among the endpoints shown now.
    const TUrlMtInfo* record = EntryOfCheckedRow(m_vecShowMt, *item, *box, MtEntryKey, m_services);
    if (record == nullptr) return true;
    item->SetBkImage(box->IsSelected() ? kImgSel : kImgNormal);
    (void)m_ticks.SetTicked(*record, box->IsSelected());
    ShowPickerTicks(GetPaintManager(), kVmBtnVidMixSelAll, kVmBtnVidMixSelOK, m_ticks, m_bSelAll);
    return true;
}

bool CVideoMixLogic::OnBtnSelAll(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CTouchListUI* list = PickerList();
    if (list == nullptr) return false;
    if (!list->HasBoundRows()) {
        // The terminal rooms' rows.
        PressSelAll(GetPaintManager(), list, kVmBtnVidMixSelAll, kVmBtnMixRoomSel, m_bSelAll);
        return true;
    }
    PressSelAllTicks(GetPaintManager(), list, kVmBtnVidMixSelAll, kVmBtnVidMixSelOK, m_ticks,
                     m_bSelAll);
    return true;
}

// ---- the terminal's rooms and their screens ---------------------------------------------------

void CVideoMixLogic::UpdateDovScreenList() {
    DuiLib::CTouchListUI* list = PickerList();
    if (list == nullptr) return;
    list->RemoveAll();
    SetSelAll(false);
    SortDovsByPinyin(m_vecDov);
    m_vecShowDov = m_vecDov;
    m_vecShowKeys.clear();
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    for (TDovInfo& dov : m_vecDov) {
        const auto type = static_cast<uint32_t>(dov.m_emEpType);
        if (type == kEpTypeServer || type == kEpTypeMcu) continue;
        DuiLib::CControlUI* item =
            factory != nullptr ? factory->CreateControl(kVmMixScreenSelWatchItem) : nullptr;
        if (item == nullptr) return;
        AppFrame::SetControlText(GbkFieldText(dov.m_achRoomName), GetPaintManager(),
                                 kVmMixAddrEntryName, item);
        if (DuiLib::CControlUI* pic = InItem(item, kVmMiximgAddrLabel)) {
            if (type == kEpTypeGateway)
                pic->SetBkImage(kImgMonitor);
            else if (type == kEpTypeRecorder)
                pic->SetBkImage(kImgStudio);
            else if (type != kEpTypeRoom)
                pic->SetBkImage(kImgOrdinary);
        }
        if (DuiLib::CTouchListUI* screens = AsTouchList(InItem(item, kVmMixScreenSlectList))) {
            for (int i = 0; i < screens->GetCount(); ++i)
                if (DuiLib::CControlUI* b = InItem(screens->GetItemAt(i), kVmMixCheckSrceen))
                    b->SetTag(static_cast<DuiLib::UINT_PTR>(i));
        }
        item->SetUserData(DovEntryKey(dov));
        if (!list->Add(item)) {
            delete item;
            continue;
        }
        m_vecShowKeys.push_back(GetPinyinInitials(QvxFieldText(dov.m_achRoomName)));
        if (dov.m_wSpeakerNum == kThreeScreens)
            GetPaintManager()->DoCase(kVmCaseMixHideScreenOption, item);
        const bool bHasScreens =
            std::any_of(m_vecSelDovScreen.begin(), m_vecSelDovScreen.end(),
                        [&dov](const TMixDovScreen& s) { return s.tDov.m_wEpID == dov.m_wEpID; });
        if (bHasScreens) {
            if (DuiLib::COptionUI* box = AsOption(InItem(item, kVmBtnMixConfDovSel)))
                box->Selected(true, true);
        }
    }
}

bool CVideoMixLogic::OnMixCheckSrceen(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* item = msg.pSender;
    for (int i = 0; i < 3 && item != nullptr; ++i) item = item->GetParent();
    if (item == nullptr || item->GetName() != kVmMixScreenSelWatchItem) return false;
    DuiLib::COptionUI* box = AsOption(msg.pSender);
    if (box == nullptr) return true;
    // The room by the key its item was made with, among the rooms of now: the end of a
    // conference empties them and leaves the items.
    const TDovInfo* record = EntryOfCheckedRow(m_vecDov, *item, *box, DovEntryKey, m_services);
    if (record == nullptr) return true;
    const TDovInfo dov = *record;
    const auto screen = static_cast<int32_t>(msg.pSender->GetTag());
    auto it =
        std::find_if(m_vecSelDovScreen.begin(), m_vecSelDovScreen.end(),
                     [&dov](const TMixDovScreen& s) { return s.tDov.m_wEpID == dov.m_wEpID; });
    DuiLib::COptionUI* roomBox = AsOption(InItem(item, kVmBtnMixRoomSel));
    if (box->IsSelected()) {
        item->SetBkImage(kImgSel);
        if (it == m_vecSelDovScreen.end()) {
            m_vecSelDovScreen.push_back(TMixDovScreen{dov, {screen}});
        } else {
            if (std::find(it->vecScreen.begin(), it->vecScreen.end(), screen) ==
                it->vecScreen.end())
                it->vecScreen.push_back(screen);
            if (it->vecScreen.size() == 3 && roomBox != nullptr) roomBox->SelectedNoMsg(true);
        }
        const bool bPartial =
            std::any_of(m_vecSelDovScreen.begin(), m_vecSelDovScreen.end(), [](const auto& s) {
                return s.tDov.m_wSpeakerNum == kThreeScreens && s.vecScreen.size() < 3;
            });
        if (m_vecSelDovScreen.size() == m_vecShowDov.size() && !bPartial) SetSelAll(true);
    } else {
        if (it != m_vecSelDovScreen.end()) {
            std::erase(it->vecScreen, screen);
            if (it->vecScreen.empty()) {
                m_vecSelDovScreen.erase(it);
                item->SetBkImage(kImgNormal);
            }
        }
        if (roomBox != nullptr) roomBox->SelectedNoMsg(false);
        if (m_bSelAll) SetSelAll(false);
    }
    return true;
}

bool CVideoMixLogic::OnBtnMixShowScreen(DuiLib::TNotifyUI& msg) {
    DuiLib::CTouchListUI* list = PickerList();
    DuiLib::CControlUI* item = msg.pSender != nullptr ? msg.pSender->GetParent() : nullptr;
    if (list == nullptr || item == nullptr) return false;
    const int index = list->GetEntryOfRow(item);
    if (index >= 0) list->SelectItem(index, false);
    for (std::wstring_view name : {kVmBtnSetWatch1, kVmBtnSetWatch2, kVmBtnSetWatch3})
        AppFrame::SetControlEnabled(index >= 0, GetPaintManager(), name);
    GetPaintManager()->DoCase(kVmCaseMixShowScreenOption, item);
    return true;
}

bool CVideoMixLogic::OnBtnMixHideScreen(DuiLib::TNotifyUI& msg) {
    DuiLib::CTouchListUI* list = PickerList();
    DuiLib::CControlUI* item = msg.pSender != nullptr ? msg.pSender->GetParent() : nullptr;
    if (list == nullptr || item == nullptr) return false;
    DuiLib::CTouchListUI* screens = AsTouchList(InItem(item, kVmMixScreenSlectList));
    if (screens == nullptr) return false;
    screens->SelectItem(-1, false);
    GetPaintManager()->DoCase(kVmCaseMixHideScreenOption, item);
    return true;
}

bool CVideoMixLogic::OnLetterIndex(DuiLib::TNotifyUI& msg) {
    DuiLib::CTouchListUI* list = PickerList();
    if (list == nullptr) return false;
    list->ScrollToItem(
        static_cast<int>(FindLetterIndexRow(m_vecShowKeys, static_cast<int>(msg.wParam))));
    return true;
}
