// The preset panel of the panoramic camera page and the presets' snapshots.
//
// Snapshots: one FTP transfer at a time. m_vecSnapQueue holds the names still to fetch, the
// first being fetched while m_bTransferRunning is set; each end of a transfer (phase 3, also
// for a failed connection) drops that first name and starts the next. A camera configuration
// that arrives while a transfer runs rebuilds the queue behind the running name, so that the
// running transfer's end drops the name it fetched and not one never fetched.
#include <cwchar>
#include <filesystem>
#include <iterator>
#include <string>

#include "app/GbkField.h"
#include "app/TerminalFtp.h"
#include "app/UIMsgDef.h"
#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/TouchListUI.h"
#include "session/zelconfigif.h"
#include "ui/room/PanCamLogic.h"
#include "ui/room/PanCamServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"

namespace {

// A null control or one of another class gives null, so callers can pass a lookup result straight
// in and test once. The cast is made only on what GetInterface returns for the class name.
DuiLib::CSlideTabLayoutUI* AsSlideTab(DuiLib::CControlUI* p) {
    return p != nullptr
               ? static_cast<DuiLib::CSlideTabLayoutUI*>(p->GetInterface(L"SlideTabLayout"))
               : nullptr;
}

DuiLib::CTouchListUI* AsTouchList(DuiLib::CControlUI* p) {
    return p != nullptr ? static_cast<DuiLib::CTouchListUI*>(p->GetInterface(L"TouchList"))
                        : nullptr;
}

// Rounds up, so a part-filled last page counts: 16 rows give (16 + 5) / 6 = 3 pages, holding 6, 6
// and 4 rows. No rows give 0 pages, which makes TurnPresetPage refuse every page.
int PageCount(size_t nRows) {
    return static_cast<int>((nRows + kPcPageRows - 1) / kPcPageRows);
}

}  // namespace

std::wstring PanCamSnapshotName(int nCam, int nPreset) {
    // Room for the longest result: two int values of at most 11 characters each and 11 fixed
    // characters make 33, plus the terminator.
    wchar_t name[48];
    std::swprintf(name, std::size(name), kPcSnapshotName, nCam, nPreset);
    return name;
}

std::wstring CPanCamLogic::SnapshotPath(const std::wstring& strName) const {
    // The parts are simply joined, so the module folder has to end with its own separator.
    return m_services.GetModuleDir() + L"temp/" + strName;
}

// ---- the preset model ----

std::wstring CPanCamLogic::StoredName(int nCam, int nPreset) const {
    // A camera or preset outside the tables reads as an empty name, the same as a preset never
    // saved. Callers rely on this when nothing is selected yet and the numbers are still -1.
    if (nCam < 0 || nCam >= kPcMaxCams || nPreset < 0 || nPreset >= kPcPresets) return {};
    return GbkFieldText(m_tPanCamInfo.tPCamGroupName[nCam].tPanCamName[nPreset].achPanCamName);
}

// Changes the page's copy of the terminal's configuration. The rename and save notices call it
// once the terminal has confirmed; until then the new name lives only in m_vecPreset and
// m_strSelName. Numbers out of range are ignored.
void CPanCamLogic::StoreName(int nCam, int nPreset, const std::wstring& strName) {
    if (nCam < 0 || nCam >= kPcMaxCams || nPreset < 0 || nPreset >= kPcPresets) return;
    // At most 254 bytes, cut at a whole character.
    SetGbkField(m_tPanCamInfo.tPCamGroupName[nCam].tPanCamName[nPreset].achPanCamName, strName);
}

// ---- opening, building and turning the panel ----

bool CPanCamLogic::OnBtnImplePosSet(DuiLib::TNotifyUI&) {
    // Mode 1 recalls a preset, mode 0 saves one; OnBtnPresetOk and OnBtnSetPresetName branch on
    // it.
    OpenPanel(1);
    return true;
}

bool CPanCamLogic::OnBtnSavePosSet(DuiLib::TNotifyUI&) {
    if (!CanSavePanCamPreset()) return true;
    OpenPanel(0);
    return true;
}

// Starts the panel afresh from the stored configuration: rows, page and selected row are reset, so
// names typed earlier but not confirmed by the terminal are gone. Without a current camera it
// shows a message and leaves the panel's state as it was.
void CPanCamLogic::OpenPanel(int nMode) {
    if (m_nCurCam == -1) {
        m_services.ShowMessageBox(kPcNoCamera);
        return;
    }
    m_nPresetMode = nMode;
    m_vecPreset.clear();
    // Nameless presets get a row too, so a row's index in m_vecPreset is also its preset number.
    // The snapshot names, the button tags and the numbers sent to the terminal depend on that.
    for (int n = 0; n < kPcPresets; ++n)
        m_vecPreset.push_back({StoredName(m_nCurCam, n), m_nCurCam, n});
    m_wPage = 0;
    m_nSelItem = -1;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlEnabled(false, pm, PanCamName(nmPcBtnCamListLeft));
    AppFrame::SetControlEnabled(true, pm, PanCamName(nmPcBtnCamListRight));
    // Giving a nameless preset its first name makes sense only when saving, so the add button is
    // hidden in recall mode.
    AppFrame::SetControlVisible(nMode == 0, pm, PanCamName(nmPcBtnPresetAdd));
    BuildPresetList();
    AppFrame::SetControlVisible(true, pm, PanCamName(nmPcPagePresetList));
}

// Resets the page and the selected row but keeps m_nSelCam, m_nSelPreset and m_strSelName on
// purpose: the terminal's answer comes after the panel has closed, and the notice handlers use
// those three to know which preset it concerns.
void CPanCamLogic::ClosePanel() {
    m_nSelItem = -1;
    m_wPage = 0;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlEnabled(false, pm, PanCamName(nmPcBtnCamListLeft));
    AppFrame::SetControlEnabled(true, pm, PanCamName(nmPcBtnCamListRight));
    AppFrame::SetControlVisible(false, pm, PanCamName(nmPcPagePresetList));
}

// Throws away the old pages and builds new ones from m_vecPreset, six rows to a page. Items are
// made from the skin's templates; a template that cannot be created ends the building early and
// leaves the panel shorter.
void CPanCamLogic::BuildPresetList() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    DuiLib::CSlideTabLayoutUI* pTab =
        AsSlideTab(AppFrame::FindControl(pm, PanCamName(nmPcPreListSlidetab)));
    if (pTab == nullptr) return;
    for (int i = 0; i < pTab->GetCount(); ++i) {
        if (auto* pPage = AsTouchList(pTab->GetItemAt(i))) pPage->RemoveAll();
    }
    pTab->RemoveAll();
    AppFrame::IControlFactory* pFactory = AppFrame::IControlFactory::GetInstance();
    const int nPages = PageCount(m_vecPreset.size());
    for (int nPage = 0; nPage < nPages && pFactory != nullptr; ++nPage) {
        DuiLib::CControlUI* pPageControl = pFactory->CreateControl(PanCamName(nmPcTouchListItem));
        DuiLib::CTouchListUI* pPage = AsTouchList(pPageControl);
        if (pPage == nullptr) {
            // Covers both failures: a null control, where delete does nothing, and a control that
            // is not a touch list and would otherwise leak.
            delete pPageControl;
            break;
        }
        for (int nPos = 0; nPos < kPcPageRows; ++nPos) {
            // Row 13, for example, is page 2, position 1. The last page stops after position 3,
            // because row 16 does not exist.
            const size_t nRow = static_cast<size_t>(nPage * kPcPageRows + nPos);
            if (nRow >= m_vecPreset.size()) break;
            DuiLib::CControlUI* pItem = pFactory->CreateControl(PanCamName(nmPcPresetListItem));
            if (pItem == nullptr) break;
            const std::wstring& strName = m_vecPreset[nRow].strName;
            AppFrame::SetControlText(strName, pm, PanCamName(nmPcPresetName), pItem);
            // A preset without a name has no snapshot to show, so its picture is left as the
            // template has it.
            if (!strName.empty()) {
                AppFrame::SetControlBkImage(
                    SnapshotPath(PanCamSnapshotName(m_nCurCam, static_cast<int>(nRow))), pm,
                    PanCamName(nmPcPresetListShotPic), pItem);
            }
            if (DuiLib::CControlUI* pBtn =
                    AppFrame::FindControl(pm, PanCamName(nmPcBtnSetPresetName), pItem)) {
                // The button carries the row number over the whole list, not the position in its
                // page; OnBtnSetPresetName splits it again into page and position.
                pBtn->SetTag(static_cast<DuiLib::UINT_PTR>(nRow));
            }
            // Add takes over the item when it succeeds; a refused item still belongs to this code
            // and is deleted here. The page below follows the same rule.
            if (!pPage->Add(pItem)) delete pItem;
        }
        if (!pTab->Add(pPage)) delete pPage;
    }
    // Set after the pages are added, since the index has to name a page that exists.
    pTab->SetAttribute(L"selectedid", std::to_wstring(m_wPage));
    pTab->SetAttribute(L"pos", kPcPresetPagesPos);
}

// Moves the panel to another page and drops the row selection, because m_nSelItem is a position
// within the page shown and would otherwise point at a different preset. A page outside the list
// changes nothing.
void CPanCamLogic::TurnPresetPage(int nPage) {
    if (nPage < 0 || nPage >= PageCount(m_vecPreset.size())) return;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    DuiLib::CSlideTabLayoutUI* pTab =
        AsSlideTab(AppFrame::FindControl(pm, PanCamName(nmPcPreListSlidetab)));
    if (pTab != nullptr) {
        // Must run while m_wPage still names the page being left, so that its highlighted row is
        // cleared before the number changes.
        if (auto* pPage = AsTouchList(pTab->GetItemAt(m_wPage))) pPage->SelectItem(-1);
    }
    m_nSelItem = -1;
    m_wPage = static_cast<uint16_t>(nPage);
    if (pTab != nullptr) pTab->SelectItem(nPage);
    AppFrame::SetControlEnabled(m_wPage != 0, pm, PanCamName(nmPcBtnCamListLeft));
    // Enabled while a row follows this page: page 1 gives 12 < 16 and stays on, page 2 gives 18 <
    // 16 and turns off.
    AppFrame::SetControlEnabled(
        static_cast<size_t>(m_wPage * kPcPageRows + kPcPageRows) < m_vecPreset.size(), pm,
        PanCamName(nmPcBtnCamListRight));
}

bool CPanCamLogic::OnBtnCamListLeft(DuiLib::TNotifyUI&) {
    // m_wPage is unsigned, but the subtraction is done in int: from page 0 it gives -1, which
    // TurnPresetPage rejects, rather than wrapping to 65535.
    TurnPresetPage(m_wPage - 1);
    return true;
}

bool CPanCamLogic::OnBtnCamListRight(DuiLib::TNotifyUI&) {
    TurnPresetPage(m_wPage + 1);
    return true;
}

// Redraws one row already on the panel. Change m_vecPreset before calling it: the picture is shown
// only if both the given name and the row's name in m_vecPreset are filled. A page or item that
// cannot be found is skipped quietly.
void CPanCamLogic::UpdatePresetItem(const std::wstring& strName, int nPage, int nPos) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    DuiLib::CSlideTabLayoutUI* pTab =
        AsSlideTab(AppFrame::FindControl(pm, PanCamName(nmPcPreListSlidetab)));
    DuiLib::CTouchListUI* pPage = pTab != nullptr ? AsTouchList(pTab->GetItemAt(nPage)) : nullptr;
    DuiLib::CControlUI* pItem = pPage != nullptr ? pPage->GetItemAt(nPos) : nullptr;
    if (pItem == nullptr) return;
    AppFrame::SetControlText(strName, pm, PanCamName(nmPcPresetName), pItem);
    const size_t nRow = static_cast<size_t>(nPage * kPcPageRows + nPos);
    const bool bPicture =
        !strName.empty() && nRow < m_vecPreset.size() && !m_vecPreset[nRow].strName.empty();
    // The empty path is set explicitly, so a deleted preset loses the picture it was showing.
    AppFrame::SetControlBkImage(
        bPicture ? SnapshotPath(PanCamSnapshotName(m_nCurCam, static_cast<int>(nRow))) : L"", pm,
        PanCamName(nmPcPresetListShotPic), pItem);
}

// ---- selecting and naming ----

void CPanCamLogic::SelectRow(int nPos) {
    // Records the selection twice: m_nSelItem is the position in the page shown, m_nSelPreset the
    // preset number, so position 3 on page 2 is preset 15. The camera and name are copied as well,
    // because the notices that arrive later work from these fields and not from the panel.
    m_nSelCam = m_nCurCam;
    m_nSelItem = nPos;
    m_nSelPreset = m_wPage * kPcPageRows + nPos;
    const size_t nRow = static_cast<size_t>(m_nSelPreset);
    m_strSelName = nRow < m_vecPreset.size() ? m_vecPreset[nRow].strName : std::wstring();
}

bool CPanCamLogic::OnPresetListItemSelected(DuiLib::TNotifyUI& msg) {
    const int nPos = static_cast<int>(msg.wParam);
    // The value is a position within one page, 0 to 5. Anything else, such as -1 for a cleared
    // selection, leaves the current selection alone.
    if (nPos < 0 || nPos >= kPcPageRows) return true;
    SelectRow(nPos);
    return true;
}

// Opens the name box for the row whose button was pressed, filled with its present name. In recall
// mode the terminal's stored name must exist, in save mode the row must show one; a nameless row
// gets its first name through OnBtnPresetAdd instead.
bool CPanCamLogic::OnBtnSetPresetName(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == nullptr || CamCount() == 0) return true;
    const int nRow = static_cast<int>(msg.pSender->GetTag());
    const int nPage = nRow / kPcPageRows;
    if (nRow < 0 || nPage >= PageCount(m_vecPreset.size())) return true;
    // The button lives on the page shown: its row is selected first.
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    DuiLib::CSlideTabLayoutUI* pTab =
        AsSlideTab(AppFrame::FindControl(pm, PanCamName(nmPcPreListSlidetab)));
    DuiLib::CTouchListUI* pPage = pTab != nullptr ? AsTouchList(pTab->GetItemAt(nPage)) : nullptr;
    // The button press itself need not select the row, so the list's highlight and the page's own
    // fields are both set here; saving the name later works from m_nSelItem.
    if (pPage != nullptr) pPage->SelectItem(nRow % kPcPageRows);
    SelectRow(nRow % kPcPageRows);
    if (m_nPresetMode == 1 && StoredName(m_nSelCam, m_nSelPreset).empty()) return true;
    DuiLib::CControlUI* pItem = pPage != nullptr ? pPage->GetItemAt(nRow % kPcPageRows) : nullptr;
    const std::wstring strRowText = AppFrame::GetControlText(pm, PanCamName(nmPcPresetName), pItem);
    if (m_nPresetMode == 0 && strRowText.empty()) return true;
    AppFrame::SetControlText(m_vecPreset[static_cast<size_t>(nRow)].strName, pm,
                             PanCamName(nmPcEditName));
    m_nSelPreset = m_nSelItem + m_wPage * kPcPageRows;
    AppFrame::SetControlVisible(true, pm, PanCamName(nmPcPageNameSet));
    return true;
}

bool CPanCamLogic::OnBtnPresetAdd(DuiLib::TNotifyUI&) {
    // Asked again although the panel was opened under the same test, since a conference or
    // presentation may have begun in the meantime.
    if (!CanSavePanCamPreset()) return true;
    if (m_nSelItem == -1) {
        m_services.ShowMessageBox(kPcNoPresetSel);
        return true;
    }
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlVisible(true, pm, PanCamName(nmPcEditName));
    // The box starts empty here, unlike OnBtnSetPresetName, which fills in the old name.
    AppFrame::SetControlText(L"", pm, PanCamName(nmPcEditName));
    AppFrame::SetControlVisible(true, pm, PanCamName(nmPcPageNameSet));
    return true;
}

// Shows the new name at once and then asks the terminal to store it. The stored configuration
// keeps the old name until OnPanCamSavePresetNameInd reports success, and that old name is what a
// refusal restores. An empty name keeps the box open.
bool CPanCamLogic::OnBtnSavePanPresetNameSet(DuiLib::TNotifyUI&) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const std::wstring strText = AppFrame::GetControlText(pm, PanCamName(nmPcEditName));
    if (strText.empty()) {
        m_services.ShowMessageBox(kPcNoName);
        return true;
    }
    if (m_nSelItem < 0) return true;
    const int nRow = m_wPage * kPcPageRows + m_nSelItem;
    if (nRow >= static_cast<int>(m_vecPreset.size())) return true;
    // The name as it is stored and sent: at most 254 bytes, cut at a whole character.
    TPanCamName tName{};
    // Written into the field and read back, so the row shows just what the terminal will receive:
    // 200 two-byte characters are cut to 127, which fill the 254 bytes.
    SetGbkField(tName.achPanCamName, strText);
    const std::wstring strStored = GbkFieldText(tName.achPanCamName);
    m_vecPreset[static_cast<size_t>(nRow)].strName = strStored;
    m_strSelName = strStored;
    UpdatePresetItem(strStored, m_wPage, m_nSelItem);
    // The terminal's notice updates the page; a lost request changes nothing.
    if (CZelConfigIF* pConfig = m_services.GetConfigIF())
        (void)pConfig->SetPanCamName(static_cast<uint8_t>(nRow), tName);
    AppFrame::SetControlVisible(false, pm, PanCamName(nmPcPageNameSet));
    return true;
}

bool CPanCamLogic::OnBtnCancelPanSet(DuiLib::TNotifyUI&) {
    AppFrame::SetControlVisible(false, GetPaintManager(), PanCamName(nmPcPageNameSet));
    return true;
}

// A nonzero wParam confirms the rename and the name goes into the stored configuration. Zero
// undoes it: the old name, still in that configuration, is put back in the row, the selection and
// the panel.
bool CPanCamLogic::OnPanCamSavePresetNameInd(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    if (wParam != 0) {
        StoreName(m_nSelCam, m_nSelPreset, m_strSelName);
        return false;
    }
    Log(kPcRenameFailed);
    const std::wstring strOld = StoredName(m_nSelCam, m_nSelPreset);
    const int nRow = m_wPage * kPcPageRows + m_nSelItem;
    // The panel may have been closed since the request, which leaves m_nSelItem at -1; then there
    // is no row to restore and the next OpenPanel reads the old name anyway.
    if (m_nSelItem >= 0 && nRow < static_cast<int>(m_vecPreset.size()))
        m_vecPreset[static_cast<size_t>(nRow)].strName = strOld;
    m_strSelName = strOld;
    // Turns the preset number back into a place on the panel: preset 8 is page 1, position 2.
    if (m_nSelPreset >= 0)
        UpdatePresetItem(strOld, m_nSelPreset / kPcPageRows, m_nSelPreset % kPcPageRows);
    return false;
}

// ---- saving, recalling, deleting ----

bool CPanCamLogic::CanSavePanCamPreset() {
    // Saving is refused in a conference, or while one of the three screens shows a dual picture.
    // The message has been shown by the time false comes back, so callers just return.
    if (m_services.IsInConf()) {
        m_services.ShowMessageBox(kPcInConf);
        return false;
    }
    CZelConfigIF* pConfig = m_services.GetConfigIF();
    // With the full-screen camera as the current source the screens are not checked. Without a
    // configuration interface that check is skipped too and saving is allowed.
    if (pConfig != nullptr && pConfig->GetCurrentVgaType() != emVgaTypeFullScreenCamera) {
        for (uint8_t byScreen = 0; byScreen < 3; ++byScreen) {
            const EMPosPic emPic = m_services.GetScreenPic(byScreen);
            if (emPic == emPic_Dual || emPic == emPic_SelDual) {
                m_services.ShowMessageBox(kPcPresenting);
                return false;
            }
        }
    }
    return true;
}

// Carries out the panel's mode for the selected row: save in mode 0, recall in mode 1. Each
// refusal returns before ClosePanel, so the user can correct the choice in the open panel.
bool CPanCamLogic::OnBtnPresetOk(DuiLib::TNotifyUI&) {
    if (m_nSelItem == -1) {
        m_services.ShowMessageBox(kPcNoPresetSel);
        return true;
    }
    const int nRow = m_wPage * kPcPageRows + m_nSelItem;
    if (nRow >= static_cast<int>(m_vecPreset.size())) return true;
    TPanCamPresetItem& row = m_vecPreset[static_cast<size_t>(nRow)];
    CZelConfigIF* pConfig = m_services.GetConfigIF();
    if (m_nPresetMode == 0) {
        if (!CanSavePanCamPreset()) return true;
        if (row.strName.empty()) {
            m_services.ShowMessageBox(kPcSetNameFirst);
            return true;
        }
        // The row takes the selection's name, camera and number. The stored configuration is not
        // touched yet; OnPanCamPresetSaveNotify writes the name there when the terminal confirms.
        row = {m_strSelName, m_nSelCam, m_nSelPreset};
        // The terminal's notice updates the page; a lost request changes nothing.
        if (pConfig != nullptr) (void)pConfig->PanCamSavePreset(static_cast<uint8_t>(nRow));
    } else if (m_nPresetMode == 1) {
        if (row.strName.empty()) {
            m_services.ShowMessageBox(kPcPresetInvalid);
            return true;
        }
        // Sets the selection from the row itself, so the selection fields describe the preset
        // being recalled after the panel closes.
        m_strSelName = row.strName;
        m_nSelCam = row.nCam;
        m_nSelPreset = row.nPreset;
        // The terminal's notice updates the page; a lost request changes nothing.
        if (pConfig != nullptr) (void)pConfig->PanCamPresetMove(static_cast<uint8_t>(nRow));
    }
    ClosePanel();
    return true;
}

bool CPanCamLogic::BtnPresetCancel(DuiLib::TNotifyUI&) {
    ClosePanel();
    return true;
}

bool CPanCamLogic::OnBtnPresetDel(DuiLib::TNotifyUI&) {
    if (m_nSelItem == -1) {
        m_services.ShowMessageBox(kPcNoDeleteSel);
        return true;
    }
    // Tests the name in the stored configuration, not the one in the row: a name the terminal has
    // not confirmed offers nothing to delete, and no question is asked.
    if (StoredName(m_nSelCam, m_nSelPreset).empty()) return true;
    if (!m_services.ShowMessageBox(kPcAskDelete, true)) return true;
    const int nRow = m_wPage * kPcPageRows + m_nSelItem;
    if (nRow >= static_cast<int>(m_vecPreset.size())) return true;
    // Cleared before the redraw, because UpdatePresetItem looks at this name. The stored name goes
    // only when the terminal confirms; after a refusal, opening the panel again brings it back.
    m_vecPreset[static_cast<size_t>(nRow)].strName.clear();
    UpdatePresetItem(L"", m_wPage, m_nSelItem);
    // The terminal's notice updates the page; a lost request changes nothing.
    if (CZelConfigIF* pConfig = m_services.GetConfigIF())
        (void)pConfig->PanCamPresetDelete(static_cast<uint8_t>(nRow));
    return true;
}

// The terminal's answer to a save: wParam tells success, lParam is the preset number. On success
// the name is stored and the new snapshot is fetched, at once if the FTP server is open, otherwise
// after asking for it to be opened. In that case m_nSavedPreset stays set, and OnSetZvFtpRsp
// finishes the work.
bool CPanCamLogic::OnPanCamPresetSaveNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    m_nSavedPreset = static_cast<int>(lParam);
    if (wParam == 0) {
        Log(kPcSaveFailed);
        m_nSavedPreset = -1;
        return false;
    }
    StoreName(m_nSelCam, m_nSelPreset, m_strSelName);
    TWQFtpInfo tInfo;
    m_services.GetFtpInfo(tInfo);
    // Copied out first, since the structure is wiped before the handler is done.
    const bool bOpen = tInfo.bOpen != 0;
    if (bOpen) {
        WipeFtpInfo(tInfo);
        QueueSavedSnapshot();
        m_nSavedPreset = -1;  // queued: a later open answer does not fetch it again
        return false;
    }
    tInfo.bOpen = 1;
    m_bFtpOpening = true;
    // The request sends back the settings just read with only the open flag changed, so the wipe
    // has to come after it.
    m_services.SetFtp(tInfo);
    WipeFtpInfo(tInfo);
    return false;
}

bool CPanCamLogic::OnPanCamPresetImpleNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    if (wParam == 0) Log(kPcRecallFailed);
    return false;
}

bool CPanCamLogic::OnPanCamPresetDeleteNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    if (wParam == 0) {
        Log(kPcDeleteFailed);
    } else if (m_nSelCam >= 0 && m_nSelCam < kPcMaxCams && m_nSelPreset >= 0 &&
               m_nSelPreset < kPcPresets) {
        // An emptied entry makes StoredName return nothing, so the preset counts as unsaved in the
        // panel and is passed over by RefreshSnapshots.
        TPanCamName& tName = m_tPanCamInfo.tPCamGroupName[m_nSelCam].tPanCamName[m_nSelPreset];
        tName = TPanCamName{};
    }
    return false;
}

// ---- snapshots ----

bool CPanCamLogic::OnSetZvFtpRsp(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    // m_nSavedPreset doubles as the mark of a snapshot waiting for the server: -1 means none. It
    // is put back to -1 below whether or not the server opened, so one save leads to one fetch at
    // most.
    if (m_nSavedPreset == -1) return false;  // not this page's request
    m_bFtpOpening = false;
    TWQFtpInfo tInfo;
    m_services.GetFtpInfo(tInfo);
    const bool bOpen = tInfo.bOpen != 0;
    WipeFtpInfo(tInfo);
    if (bOpen) {
        QueueSavedSnapshot();
    } else {
        Log(kFtpOpenFailedText);
    }
    m_nSavedPreset = -1;
    return false;
}

// Rebuilds the queue from the named presets of the configured cameras. With pancam0_3 running and
// presets 1 and 3 of camera 0 named, the queue becomes pancam0_3, pancam0_1. If the terminal's FTP
// server is closed, the queue stays as it was.
void CPanCamLogic::RefreshSnapshots() {
    TWQFtpInfo tInfo;
    m_services.GetFtpInfo(tInfo);
    const bool bOpen = tInfo.bOpen != 0;
    WipeFtpInfo(tInfo);
    if (!bOpen) return;
    // A running transfer keeps its name first: its end drops that name, not a new one.
    std::wstring strRunning;
    if (m_bTransferRunning && !m_vecSnapQueue.empty()) strRunning = m_vecSnapQueue.front();
    m_vecSnapQueue.clear();
    if (!strRunning.empty()) m_vecSnapQueue.push_back(strRunning);
    for (int c = 0; c < CamCount(); ++c) {
        for (int n = 0; n < kPcPresets; ++n) {
            if (StoredName(c, n).empty()) continue;
            const std::wstring strName = PanCamSnapshotName(c, n);
            // The running name is already at the front; adding it again would fetch the same
            // picture twice.
            if (strName != strRunning) m_vecSnapQueue.push_back(strName);
        }
    }
    // While a transfer runs, its end starts the next name; starting one here would put two
    // transfers on the single m_ftpCtrl.
    if (!m_bTransferRunning) StartQueueHead();
}

// Call it only when no transfer is running. It starts the first name that can be started and
// leaves it at the front, where OnDownloadProgress expects it. Names that fail to start are
// dropped, so the loop ends with a running transfer or an empty queue.
void CPanCamLogic::StartQueueHead() {
    while (!m_vecSnapQueue.empty()) {
        const std::wstring strName = m_vecSnapQueue.front();
        if (StartSnapshotDownload(strName)) return;
        m_services.Trace(strName + L"还没开始进行ftp传输便失败！");
        // Nothing will end this one: the queue moves on to the next name.
        m_vecSnapQueue.pop_front();
    }
}

void CPanCamLogic::QueueSavedSnapshot() {
    // Added without looking for a duplicate: a preset saved again has a new picture under the same
    // name, which must be fetched once more.
    m_vecSnapQueue.push_back(PanCamSnapshotName(m_nCurCam, m_nSavedPreset));
    // With other names ahead or a transfer running, the new name simply waits for its turn.
    if (m_vecSnapQueue.size() == 1 && !m_bTransferRunning) StartQueueHead();
}

// Returns true only when a transfer has really begun, and so an end message will follow. On false
// no such message comes, and the caller has to move the queue on itself.
bool CPanCamLogic::StartSnapshotDownload(const std::wstring& strName) {
    std::error_code ec;
    const std::filesystem::path folder(win32::WideToUtf8(m_services.GetModuleDir() + L"temp/"));
    // The error code form keeps a file system failure from throwing; the result is not examined
    // here.
    if (!std::filesystem::exists(folder, ec)) std::filesystem::create_directories(folder, ec);
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const win32::HWND hWnd = pm != nullptr ? pm->GetPaintWindow() : nullptr;
    // A null result means the connection is ready; otherwise it is the text for the log. The
    // window and message number given here are how the transfer's progress gets back to
    // OnDownloadProgress.
    if (const wchar_t* szFailure =
            SetUpTerminalFtp(m_ftpCtrl, m_services, hWnd, UI_PAN_CAM_DOWNLOAD_PROGRESS)) {
        Log(szFailure);
        return false;
    }
    const std::wstring strRemote = kPcRemoteFolder + strName;
    const std::wstring strLocal = SnapshotPath(strName);
    if (m_ftpCtrl.Download(strRemote.c_str(), strLocal.c_str(), CFtpCtrl::kTypeBinary,
                           kTerminalFtpAgent, 0) == 0) {
        Log(kPcDownloadRefused);
        return false;
    }
    // Set only after the download was accepted. Set earlier, a refused one would leave the flag on
    // with no end message to clear it, and the queue would stand still.
    m_bTransferRunning = true;
    return true;
}

// Acts only on the end of a transfer; other phases are ignored. It closes the connection, drops
// the finished name and starts the next. lParam is 0 for success, otherwise an error code, and a
// failed name is dropped as well, not tried again.
bool CPanCamLogic::OnDownloadProgress(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    if (wParam != CFtpCtrl::kPhaseDone) return false;
    // The one FTP object serves each transfer in turn, so it is closed before StartQueueHead sets
    // it up again.
    m_ftpCtrl.Close();
    m_bTransferRunning = false;
    // A copy, not a reference, and guarded against an empty queue, for which front and pop_front
    // are undefined.
    const std::wstring strName = m_vecSnapQueue.empty() ? std::wstring() : m_vecSnapQueue.front();
    if (lParam != 0) {
        m_services.Trace(L"进行ftp后" + strName + L"传输失败！");
        std::wstring strError;
        // An unknown code leaves the text empty and the generic message shows.
        (void)m_ftpCtrl.GetFtpErrorText(static_cast<uint32_t>(lParam), strError);
        m_services.Trace(L"导入文件出错，错误原因：" + strError + L"！", true);
    }
    if (m_vecSnapQueue.empty()) return false;
    m_vecSnapQueue.pop_front();
    m_services.Trace(L"此时待传输文件个数：" +
                     std::to_wstring(static_cast<int>(m_vecSnapQueue.size()) - 1));
    if (m_vecSnapQueue.empty()) {
        m_services.Trace(L"图片下载完毕");
        return false;
    }
    StartQueueHead();
    return false;
}
