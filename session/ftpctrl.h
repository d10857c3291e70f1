// CFtpCtrl: single files between the console and the room terminal's FTP server.
//
// A page owns one client, gives it the server and account (SetServerInfo), the window and
// message id that receive the progress (m_hNotifyWnd, m_uNotifyMsg) and optionally an
// observer, then starts a Download or an Upload. Each transfer runs on a worker thread of its
// own, below normal priority, and reports its phases with NotifyProgress: the observer is
// called on the worker, the message is posted (never sent) to the window, wParam the phase and
// lParam the value:
//   0 transfer requested (0), downloads only, from the starting thread;
//   1 total size known (total bytes; 0 when the size could not be learnt);
//   2 bytes transferred so far (running count), when the count moved, at most every 50 ms,
//     and once more with the final count before phase 3;
//   3 finished (0, or the error code);
//   4 size query failed (error code).
// Error codes below 12001 are errno values of the local file; others are 12000 plus the
// libcurl result. GetFtpErrorText turns either into a text.
//
// The transport is libcurl's easy interface. The "connection" is an easy handle that Connect
// logs in with and Close releases; the size queries use handles of their own. Every path goes
// to the server exactly as given (the server is never asked to change folders on the way), as
// GBK bytes; a remote path with CR or LF is refused. The password lives in the object until it
// is replaced or the object ends (then it is wiped); it reaches libcurl only as the login's
// password, never a URL, and only the server's replies are kept for error texts.
//
// Threads: the owner's thread calls every operation; the worker runs the transfer. Only one
// transfer runs at a time (the busy flag, claimed before the worker starts). Close on another
// thread than the worker's aborts a running transfer and joins the worker, and so does the
// destructor; after that the object can start the next transfer. A subclass that overrides
// NotifyProgress must Close in its own destructor.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "win32/types.h"

// The receiver of a client's progress, on the worker thread.
class CFtpObserver {
public:
    virtual ~CFtpObserver() = default;
    virtual void OnFtpProgress(uint32_t dwPhase, uint32_t dwValue) = 0;
};

class CFtpCtrl {
public:
    // Transfer types.
    static constexpr uint32_t kTypeAuto = 0;
    static constexpr uint32_t kTypeAscii = 1;
    static constexpr uint32_t kTypeBinary = 2;
    // Phases.
    static constexpr uint32_t kPhaseStart = 0;
    static constexpr uint32_t kPhaseTotal = 1;
    static constexpr uint32_t kPhaseProgress = 2;
    static constexpr uint32_t kPhaseDone = 3;
    static constexpr uint32_t kPhaseSizeFailed = 4;
    // Codes from here up are 12000 plus a libcurl result.
    static constexpr uint32_t kCurlErrorBase = 12000;
    // Size results.
    static constexpr uint32_t kNoSize = 0xFFFFFFFF;
    // Longest remote and local path, in characters.
    static constexpr size_t kMaxPath = 259;
    // Seconds for the connection, each server reply and a stalled transfer.
    static constexpr long kTimeoutS = 20;
    // The seconds every client waits from now on in place of kTimeoutS (tests shorten the
    // wait on a silent server); 0 restores kTimeoutS.
    static void SetTimeoutSeconds(long lSeconds);
    // Least time between two phase-2 reports.
    static constexpr uint32_t kProgressIntervalMs = 50;

    CFtpCtrl();
    virtual ~CFtpCtrl();
    CFtpCtrl(const CFtpCtrl&) = delete;
    CFtpCtrl& operator=(const CFtpCtrl&) = delete;

    virtual void NotifyProgress(uint32_t dwPhase, uint32_t dwValue);
    // The size by the folder listing, else by the server's SIZE; 0 when both fail.
    virtual uint32_t GetRemoteFileSize();
    virtual win32::BOOL BeginDownload(const wchar_t* pszRemote, const wchar_t* pszLocal,
                                      uint32_t dwType, const wchar_t* pszAgent);
    virtual win32::BOOL BeginUpload(const wchar_t* pszRemote, const wchar_t* pszLocal,
                                    uint32_t dwType, const wchar_t* pszAgent);
    // Logs in when there is no connection; on failure reports phase 3 with the code.
    virtual win32::BOOL Connect();

    win32::BOOL SetServerInfo(const wchar_t* pszServer, const wchar_t* pszUser,
                              const wchar_t* pszPassword, uint16_t wPort,
                              const wchar_t* pszProxy = nullptr,
                              const wchar_t* pszProxyBypass = nullptr);
    win32::BOOL Download(const wchar_t* pszRemote, const wchar_t* pszLocal, uint32_t dwType,
                         const wchar_t* pszAgent, win32::BOOL bDeleteRemote);
    win32::BOOL Upload(const wchar_t* pszRemote, const wchar_t* pszLocal, uint32_t dwType,
                       const wchar_t* pszAgent, win32::BOOL bCreateRemoteDir);
    win32::BOOL CheckTransferParam(const wchar_t* pszRemote, const wchar_t* pszLocal,
                                   uint32_t dwType);
    win32::BOOL Close();
    // Any thread: the request running now (a transfer, a login, a listing) gives up at libcurl's
    // next look, within about a second, and so does every later one until Close or the next
    // transfer. Nothing is joined or released here.
    void Abort() { m_bAbort = true; }
    // Connects, lists the folder and tells whether a name in it matches the pattern.
    win32::BOOL FindRemoteFile(const wchar_t* pszFolder, const wchar_t* pszPattern);
    // Size of the file at the local path; kNoSize when it cannot be opened.
    uint32_t GetLocalFileSize();
    // The server's SIZE of the remote path; kNoSize (and phase 4) on failure.
    uint32_t QueryRemoteFileSize();
    // The size that the listing of the remote path's folder gives; kNoSize when not found.
    uint32_t GetRemoteFileSizeByList();
    // Creates the folder part of the path when it cannot be entered. TRUE only when it was
    // created.
    win32::BOOL CreateRemoteDir(const wchar_t* pszRemote);
    // The text of a code: the system's text of an errno value; for the others the server's
    // reply that came with the last failure of that code, else libcurl's text.
    win32::BOOL GetFtpErrorText(uint32_t dwError, std::wstring& strText);

    bool IsBusy() const { return m_bBusy.load(); }
    uint32_t GetTotalBytes() const { return m_dwTotalBytes.load(); }
    uint32_t GetTransferredBytes() const { return m_dwTransferred.load(); }

    // Set by the owner while no transfer runs.
    win32::HWND m_hNotifyWnd = nullptr;
    win32::UINT m_uNotifyMsg = 0;
    CFtpObserver* m_pObserver = nullptr;

private:
    struct TRequest;

    void DownloadWorker();
    void UploadWorker();
    // Starts the worker; false (and the busy flag released) when the thread cannot start.
    bool StartWorker(void (CFtpCtrl::*pfnWorker)());
    // Claims the busy flag and copies the transfer's settings; false when busy.
    bool ClaimTransfer(const wchar_t* pszRemote, const wchar_t* pszLocal, uint32_t dwType,
                       const wchar_t* pszAgent, bool bDownload);
    bool OnWorkerThread() const;

    // A handle with the settings every request shares; null when libcurl refuses.
    void* NewHandle(TRequest& req);
    // Puts a kept handle back to the shared settings for the next request.
    void ResetHandle(void* hCurl, TRequest& req);
    // Runs the request; keeps the server's reply with a failure. Returns the code (0 or
    // 12000 + result).
    uint32_t Perform(void* hCurl, TRequest& req);
    std::string BaseUrl() const;
    std::string RemoteUrl(const std::string& strRemoteGbk) const;
    // The transfer's request on the connection: the remote path, the type, the local file.
    void SetUpTransfer(TRequest& req, std::FILE* pFile, const std::string& strRemoteGbk);
    // Runs it and reports the final count; the code, the local file's errno first.
    uint32_t RunTransfer(TRequest& req);
    uint32_t GetFile();
    uint32_t PutFile();
    void DeleteRemoteFile();
    // One command on the connection, with nothing transferred.
    uint32_t RunCommand(const std::string& strCommand);
    void ReturnToEntry();

    void ReportProgress(TRequest& req, uint64_t qwCount, bool bFinal);
    // Keeps the code and the server's reply that came with it: the last reply when it is a
    // refusal, else (bAnyRefusal) the request's last refusal.
    void RecordFailure(uint32_t dwCode, const TRequest& req, bool bAnyRefusal = false);

    // Settings; the owner's thread writes them while no transfer runs.
    std::wstring m_strServer;
    std::wstring m_strUser;
    std::wstring m_strPassword;
    std::wstring m_strProxy;
    std::wstring m_strProxyBypass;
    std::wstring m_strRemotePath;
    std::wstring m_strLocalPath;
    uint16_t m_wPort = 21;
    std::wstring m_strAgent;
    uint32_t m_dwTransferType = kTypeBinary;
    bool m_bDeleteAfterDownload = false;
    bool m_bCreateRemoteDir = false;
    bool m_bDownload = true;

    // The logged-in easy handle: used by the worker while busy, else by the owner's thread.
    void* m_hConnect = nullptr;
    // The folder the server put the login in; the way back after a probe of a folder.
    std::string m_strEntryPath;
    std::thread m_worker;
    // The running worker's id, set by the worker itself (Close and the starts tell by it
    // whether they run on the worker).
    std::atomic<std::thread::id> m_workerId{};
    // Written by the worker, read by anyone.
    std::atomic<uint32_t> m_dwTransferred{0};
    std::atomic<uint32_t> m_dwTotalBytes{1};
    // Set by the starting thread before the worker starts; cleared by Close.
    std::atomic<bool> m_bBusy{false};
    // Set by Close from another thread (and the destructor): the running request aborts.
    std::atomic<bool> m_bAbort{false};
    // Set by the destructor: the observer is no longer called.
    std::atomic<bool> m_bEnding{false};

    // The last failure's code and the server's reply that came with it; under m_replyLock.
    std::mutex m_replyLock;
    uint32_t m_dwLastError = 0;
    std::string m_strLastErrorReply;
};
