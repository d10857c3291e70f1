// The custom settings page's download of the terminal's log files: the FTP server opened when
// closed, the four known files looked up by the page worker, found ones downloaded one after
// another into the local log folder, progress and outcome in the notice panel.
#include <cstdio>

#include "app/UIMsgDef.h"
#include "app/UIUtility.h"
#include "session/ftpctrl.h"
#include "ui/settings/LogLookup.h"
#include "ui/settings/UserDefinedLogic.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/securezero.h"

namespace {
constexpr wchar_t kPageNotice[] = L"PageNotice";
constexpr wchar_t kLabelTip[] = L"LabelTip";
constexpr wchar_t kLbProcess[] = L"LbProcess";
constexpr wchar_t kDownloading[] = L"正在下载，请稍后";
constexpr wchar_t kDone[] = L"下载完成";
constexpr wchar_t kFtpOpenFailed[] = L"FTP上传服务器开启失败!";
constexpr wchar_t kFtpNotOpen[] = L"FTP上传服务器未开启!";
constexpr wchar_t kFtpSetFailed[] = L"设置FTP上传服务器失败!";
constexpr wchar_t kNoLogs[] = L"无日志";
constexpr wchar_t kAgent[] = L"Ftp_Ctrl";

void WipeFtpInfo(TWQFtpInfo& info) {
    win32::SecureZeroMemory(info.achPassword, sizeof info.achPassword);
}
}  // namespace

bool CUserDefinedLogic::IsLookupRunning() const {
    return m_pLookup != nullptr;
}

void CUserDefinedLogic::CancelLookup() {
    if (!m_pLookup) return;
    m_pLookup->Cancel();
    m_vecRetiredLookups.push_back(std::move(m_pLookup));
}

bool CUserDefinedLogic::OnBtnDownloadLog(DuiLib::TNotifyUI& /*msg*/) {
    StartLogDownload();
    return true;
}

void CUserDefinedLogic::StartLogDownload() {
    TWQFtpInfo info{};
    m_services.GetFtpInfo(info);
    if (info.bOpen == 0) {
        info.bOpen = 1;
        m_bWaitFtpOpen = true;
        m_services.SetFtp(info);
        WipeFtpInfo(info);
        return;
    }
    WipeFtpInfo(info);
    SetVisible(kPageNotice, true);
    const std::wstring address = win32::Utf8ToWide(DottedIpText(m_services.GetLoginIP()));
    if (DuiLib::CPaintManagerUI* pm = GetPaintManager())
        m_pFtp->m_hNotifyWnd = pm->GetPaintWindow();
    m_pFtp->m_uNotifyMsg = UI_LOG_DOWNLOAD_PROGRESS;
    m_services.GetFtpInfo(info);
    if (info.bOpen == 0) {
        WipeFtpInfo(info);
        m_services.AddMsg(kFtpNotOpen);
        return;
    }
    info.achUserName[sizeof info.achUserName - 1] = '\0';
    info.achPassword[sizeof info.achPassword - 1] = '\0';
    TLogServer server;
    server.strAddress = address;
    server.strUser = win32::GbkToWide(info.achUserName);
    server.strPassword = win32::GbkToWide(info.achPassword);
    server.wPort = m_services.GetFtpPort();
    WipeFtpInfo(info);
    if (!m_pFtp->SetServerInfo(server.strAddress.c_str(), server.strUser.c_str(),
                               server.strPassword.c_str(), server.wPort)) {
        win32::SecureZeroMemory(server.strPassword.data(),
                                server.strPassword.size() * sizeof(wchar_t));
        m_services.AddMsg(kFtpSetFailed);
        return;
    }
    if (m_strLogPath.empty()) m_strLogPath = m_services.GetLogFolder();
    m_vecLogFile.clear();
    // NOTE: the four lookups run on a page worker (each may wait 20 s on the server), so the
    // page keeps answering; its answer comes back as UI_LOG_LOOKUP_DONE.
    CancelLookup();
    win32::HWND hWnd = GetPaintManager() != nullptr ? GetPaintManager()->GetPaintWindow() : nullptr;
    m_pLookup = std::make_unique<CLogLookup>(hWnd, ++m_dwLookupSeq, std::move(server));
}

bool CUserDefinedLogic::OnLogLookupDone(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    const auto seq = static_cast<uint32_t>(wParam);
    // A cancelled lookup's answer only lets its worker be joined.
    for (auto it = m_vecRetiredLookups.begin(); it != m_vecRetiredLookups.end(); ++it) {
        if ((*it)->GetSeq() == seq) {
            m_vecRetiredLookups.erase(it);
            return true;
        }
    }
    if (!m_pLookup || m_pLookup->GetSeq() != seq) return true;
    m_vecLogFile = m_pLookup->Found();
    m_pLookup.reset();
    if (m_vecLogFile.empty()) {
        SetVisible(kPageNotice, false);
        m_services.AddMsg(kNoLogs);
        return true;
    }
    (void)MakeDirectories(m_strLogPath);  // a folder that cannot be made fails the download
    m_wCurFile = 0;
    // Whether the transfer goes is reported by its own progress notices.
    (void)DownloadCurrentFile();
    return true;
}

bool CUserDefinedLogic::DownloadCurrentFile() {
    const std::wstring& name = m_vecLogFile[m_wCurFile];
    const std::wstring remote = std::wstring(kLogRemoteFolder) + name;
    const std::wstring local = m_strLogPath + name;
    return m_pFtp->Download(remote.c_str(), local.c_str(), CFtpCtrl::kTypeBinary, kAgent, 0) != 0;
}

bool CUserDefinedLogic::OnSetZvFtpRsp(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    TWQFtpInfo info{};
    m_services.GetFtpInfo(info);
    const bool open = info.bOpen != 0;
    WipeFtpInfo(info);
    if (!m_bWaitFtpOpen) return true;
    m_bWaitFtpOpen = false;
    if (!open) {
        m_services.AddMsg(kFtpOpenFailed);
        return true;
    }
    StartLogDownload();
    return true;
}

bool CUserDefinedLogic::OnDownloadProgress(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    if (m_vecLogFile.empty()) return true;
    const auto phase = static_cast<uint32_t>(wParam);
    if (phase == CFtpCtrl::kPhaseProgress) {
        const uint32_t total = m_pFtp->GetTotalBytes();
        if (total == 0) return true;
        const int percent = static_cast<int>(static_cast<double>(static_cast<uint32_t>(lParam)) *
                                             100.0 / static_cast<double>(total));
        wchar_t text[96];
        std::swprintf(text, std::size(text), L"共有文件%d个，第%d个文件已下载：%d%%",
                      static_cast<int>(m_vecLogFile.size()), m_wCurFile + 1, percent);
        SetText(kLbProcess, text);
        return true;
    }
    if (phase != CFtpCtrl::kPhaseDone) return true;
    // NOTE: Close joins the ended transfer's worker, so its clean-up is over before the next
    // transfer connects.
    (void)m_pFtp->Close();
    SetText(kLbProcess, L"");
    const auto error = static_cast<uint32_t>(lParam);
    if (m_wCurFile + 1u >= m_vecLogFile.size()) {
        if (error == 0) {
            SetText(kLabelTip, kDone);
        } else {
            std::wstring reason;
            (void)m_pFtp->GetFtpErrorText(error, reason);  // empty when there is no text
            SetText(kLabelTip, L"下载失败，错误原因：" + reason);
        }
    }
    ++m_wCurFile;
    if (m_wCurFile >= m_vecLogFile.size()) {
        m_wCurFile = 0;
        return true;
    }
    if (!DownloadCurrentFile()) m_wCurFile = 0;  // the run ends here, nothing shown
    return true;
}

// NOTE: closing the panel also ends the run: the list is emptied, so a transfer that ends
// afterwards starts no next file.
bool CUserDefinedLogic::OnBtnCancelDownload(DuiLib::TNotifyUI& /*msg*/) {
    CancelLookup();
    m_vecLogFile.clear();
    m_wCurFile = 0;
    // The download is given up; how the close went does not matter.
    (void)m_pFtp->Close();
    SetText(kLabelTip, kDownloading);
    SetVisible(kPageNotice, false);
    return true;
}
