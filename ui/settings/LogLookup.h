// CLogLookup: which of the terminal's four log files exist, asked off the UI thread.
//
// A lookup is one page worker: it asks the terminal's FTP server for "qvxlog.txt", then
// "qvxlog_0.txt" to "qvxlog_2.txt" in its log folder, one connection each (each may take the
// client's 20 s time-outs against a server that never answers), and posts UI_LOG_LOOKUP_DONE
// with the lookup's number to the page's window when it is through. The page takes the names
// with Found once that number is its current lookup's; a cancelled lookup's answer is void.
//
// Threads: made, read and destroyed on the UI thread; the worker only writes the found names
// (under the lock) and posts. A cancel also ends the request the worker waits on (within about a
// second), and the destructor cancels and joins the worker: a page that goes, or a panel that
// closes, never waits out the server's time-outs.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "win32/types.h"

class CFtpCtrl;

inline constexpr wchar_t kLogRemoteFolder[] = L"/usr/qvxlog/log/";

// The names asked for, in order.
std::vector<std::wstring> LogFileNames();

struct TLogServer {
    std::wstring strAddress;
    std::wstring strUser;
    std::wstring strPassword;
    uint16_t wPort = 21;
};

class CLogLookup {
public:
    // Starts the worker; the server's password is wiped from the lookup once used.
    CLogLookup(win32::HWND hWnd, uint32_t dwSeq, TLogServer server);
    ~CLogLookup();
    CLogLookup(const CLogLookup&) = delete;
    CLogLookup& operator=(const CLogLookup&) = delete;

    uint32_t GetSeq() const { return m_dwSeq; }
    // No further file is asked for, and the one being asked gives up.
    void Cancel();
    // The names found, in the order asked; complete once UI_LOG_LOOKUP_DONE arrived.
    std::vector<std::wstring> Found() const;

private:
    void Run();

    const win32::HWND m_hWnd;
    const uint32_t m_dwSeq;
    TLogServer m_tServer;  // read only by the worker
    mutable std::mutex m_lock;
    std::vector<std::wstring> m_vecFound;  // written by the worker under m_lock
    CFtpCtrl* m_pAsking = nullptr;         // the worker's client of the file asked now; m_lock
    std::atomic<bool> m_bCancelled{false};
    std::thread m_thread;
};
