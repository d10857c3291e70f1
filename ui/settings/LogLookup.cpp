/*
 * Probes the log files on a worker thread, one FTP connection at a time, and collects the names
 * that exist. The constructor starts the worker, which publishes the client in use through
 * m_pAsking so that Cancel on the UI thread can abort it. One mutex guards that pointer and the
 * result list, and the destructor cancels and joins before the members go.
 */
#include "ui/settings/LogLookup.h"

#include "app/UIMsgDef.h"
#include "session/ftpctrl.h"
#include "win32/securezero.h"
#include "win32/window.h"

std::vector<std::wstring> LogFileNames() {
    std::vector<std::wstring> names{L"qvxlog.txt"};
    for (int i = 0; i < 3; ++i) names.push_back(L"qvxlog_" + std::to_wstring(i) + L".txt");
    return names;
}

CLogLookup::CLogLookup(win32::HWND hWnd, uint32_t dwSeq, TLogServer server)
    : m_hWnd(hWnd), m_dwSeq(dwSeq), m_tServer(std::move(server)) {
    m_thread = std::thread([this] { Run(); });
}

CLogLookup::~CLogLookup() {
    Cancel();
    if (m_thread.joinable()) m_thread.join();
    win32::SecureZeroMemory(m_tServer.strPassword.data(),
                            m_tServer.strPassword.size() * sizeof(wchar_t));
}

void CLogLookup::Cancel() {
    m_bCancelled = true;
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_pAsking != nullptr) m_pAsking->Abort();
}

std::vector<std::wstring> CLogLookup::Found() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_vecFound;
}

void CLogLookup::Run() {
    for (const std::wstring& name : LogFileNames()) {
        // A connection of its own for each file, as a failed one leaves the client closed.
        CFtpCtrl ftp;
        {
            // A cancel from here on reaches this client.
            std::lock_guard<std::mutex> lock(m_lock);
            // Tested under the lock that Cancel takes after setting the flag: either this line
            // sees the cancel, or Cancel finds the client just published.
            if (m_bCancelled) break;
            m_pAsking = &ftp;
        }
        const bool usable =
            ftp.SetServerInfo(m_tServer.strAddress.c_str(), m_tServer.strUser.c_str(),
                              m_tServer.strPassword.c_str(), m_tServer.wPort) != 0;
        const bool found = usable && ftp.FindRemoteFile(kLogRemoteFolder, name.c_str()) != 0;
        (void)ftp.Close();  // nothing to report: the lookup only asked
        std::lock_guard<std::mutex> lock(m_lock);
        // Cleared before ftp goes out of scope, so Cancel cannot call Abort on a destroyed client.
        m_pAsking = nullptr;
        if (!usable) break;
        if (found && !m_bCancelled) m_vecFound.push_back(name);
    }
    win32::SecureZeroMemory(m_tServer.strPassword.data(),
                            m_tServer.strPassword.size() * sizeof(wchar_t));
    (void)win32::PostMessage(m_hWnd, UI_LOG_LOOKUP_DONE, m_dwSeq, 0);  // gone with its window
}
