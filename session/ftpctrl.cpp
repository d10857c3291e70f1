#include "session/ftpctrl.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/curlglobal.h"
#include "session/ftplisting.h"
#include "win32/codepage.h"
#include "win32/crash.h"
#include "win32/files.h"
#include "win32/paths.h"
#include "win32/thread.h"
#include "win32/window.h"

using win32::BOOL;

namespace {

// The time-outs of every client, in seconds (SetTimeoutSeconds).
std::atomic<long> g_lTimeoutS{CFtpCtrl::kTimeoutS};

// Extensions whose files go as text when the type is automatic.
constexpr const wchar_t* kTextExtensions[] = {L".txt", L".ini",  L".c",    L".cpp", L".h",  L".hpp",
                                              L".bat", L".html", L".java", L".htm", L".jav"};
// Limits on what the server sends: one reply kept for an error text, one folder listing.
constexpr size_t kMaxReply = 1024;
constexpr size_t kMaxListing = 1 << 20;
// Length limits of the settings, in characters.
constexpr size_t kMaxServer = 15;
constexpr size_t kMaxUser = 31;
constexpr size_t kMaxPassword = 31;
constexpr size_t kMaxProxy = 63;
constexpr size_t kMaxProxyBypass = 31;

template <class String>
void Wipe(String& s) {
    volatile auto* p = s.data();
    for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
    s.clear();
}

std::wstring Cut(const wchar_t* text, size_t maxChars) {
    if (text == nullptr) return {};
    std::wstring s(text);
    if (s.size() > maxChars) s.resize(maxChars);
    return s;
}

bool HasLineBreak(std::wstring_view text) {
    return text.find_first_of(L"\r\n") != std::wstring_view::npos;
}

// The server's 8-bit form of a text: GBK, refused when GBK cannot hold a character (it would
// name another file) or when it carries a line break (it would end the command).
bool ToServerText(std::wstring_view text, std::string& out) {
    out.clear();
    if (text.empty()) return true;
    if (HasLineBreak(text)) return false;
    int len = static_cast<int>(text.size());
    win32::BOOL usedDefault = FALSE;
    int n = win32::WideCharToMultiByte(win32::CP_ACP, 0, text.data(), len, nullptr, 0, nullptr,
                                       &usedDefault);
    if (n <= 0 || usedDefault) return false;
    out.resize(static_cast<size_t>(n));
    win32::WideCharToMultiByte(win32::CP_ACP, 0, text.data(), len, out.data(), n, nullptr,
                               &usedDefault);
    return !usedDefault;
}

// Percent-encodes a path for the URL: "/" stays a separator except a leading one, which
// becomes "%2F" so that the server gets the absolute path.
std::string EncodePath(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < path.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '.' || c == '_' || c == '~' || (c == '/' && i > 0);
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

bool IsTextPath(const std::wstring& path) {
    size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos) return false;
    std::wstring ext = path.substr(dot);
    for (wchar_t& c : ext) c = (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
    return std::any_of(std::begin(kTextExtensions), std::end(kTextExtensions),
                       [&](const wchar_t* e) { return ext == e; });
}

uint32_t ErrnoCode(int e) {
    return (e > 0 && e < static_cast<int>(CFtpCtrl::kCurlErrorBase)) ? static_cast<uint32_t>(e)
                                                                     : EIO;
}

uint32_t CurlCode(CURLcode rc) {
    return rc == CURLE_OK ? 0 : CFtpCtrl::kCurlErrorBase + static_cast<uint32_t>(rc);
}

bool IsErrorReply(const std::string& reply) {
    return !reply.empty() && (reply[0] == '4' || reply[0] == '5');
}

}  // namespace

// One request to the server: what the callbacks of its handle need.
struct CFtpCtrl::TRequest {
    explicit TRequest(CFtpCtrl* p) : pCtrl(p) {}
    ~TRequest() { curl_slist_free_all(pQuote); }
    TRequest(const TRequest&) = delete;
    TRequest& operator=(const TRequest&) = delete;

    void AddQuote(const std::string& command) {
        pQuote = curl_slist_append(pQuote, command.c_str());
    }

    // A line the server sent: kept as the reply, a multi-line reply whole (cut at kMaxReply).
    void OnReplyLine(std::string_view line) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (strMultiCode.empty()) strReply.clear();
        if (!strReply.empty() && strReply.size() < kMaxReply) strReply += '\n';
        strReply.append(line.substr(0, kMaxReply - std::min(kMaxReply, strReply.size())));
        bool coded = line.size() >= 4 && std::all_of(line.begin(), line.begin() + 3,
                                                     [](char c) { return c >= '0' && c <= '9'; });
        if (strMultiCode.empty()) {
            if (coded && line[3] == '-') strMultiCode = std::string(line.substr(0, 3));
        } else if (coded && line[3] == ' ' && line.substr(0, 3) == strMultiCode) {
            strMultiCode.clear();
        }
        if (strMultiCode.empty() && IsErrorReply(strReply)) strErrorReply = strReply;
    }
    int OnXferInfo(curl_off_t dlNow, curl_off_t ulNow) {
        if (bAbortable && pCtrl->m_bAbort.load()) return 1;
        if (bReport)
            pCtrl->ReportProgress(*this, static_cast<uint64_t>(bDownload ? dlNow : ulNow), false);
        return 0;
    }

    // libcurl's callbacks; the data pointer is the request.
    static int XferInfo(void* p, curl_off_t, curl_off_t dlNow, curl_off_t, curl_off_t ulNow) {
        return static_cast<TRequest*>(p)->OnXferInfo(dlNow, ulNow);
    }
    static int Debug(CURL*, curl_infotype type, char* data, size_t size, void* p) {
        // Only what the server sends is kept: the lines this side sends carry the password.
        if (type == CURLINFO_HEADER_IN) {
            static_cast<TRequest*>(p)->OnReplyLine(std::string_view(data, size));
        }
        return 0;
    }
    static size_t WriteFile(char* data, size_t size, size_t n, void* p) {
        auto* req = static_cast<TRequest*>(p);
        size_t bytes = size * n;
        if (!req->pOut->Write(std::string_view(data, bytes))) {
            req->nFileErrno = req->pOut->Error();
            return 0;
        }
        return bytes;
    }
    static size_t ReadFile(char* data, size_t size, size_t n, void* p) {
        auto* req = static_cast<TRequest*>(p);
        size_t got = std::fread(data, 1, size * n, req->pFile);
        if (got == 0 && std::ferror(req->pFile)) {
            req->nFileErrno = errno != 0 ? errno : EIO;
            return CURL_READFUNC_ABORT;
        }
        return got;
    }
    static size_t Discard(char*, size_t size, size_t n, void*) { return size * n; }
    static size_t WriteListing(char* data, size_t size, size_t n, void* p) {
        auto* req = static_cast<TRequest*>(p);
        size_t bytes = size * n;
        if (req->strListing.size() + bytes > kMaxListing) {
            req->bListingCut = true;
            return 0;
        }
        req->strListing.append(data, bytes);
        return bytes;
    }

    CFtpCtrl* pCtrl;
    // Close may abort it.
    bool bAbortable = true;
    // Phase 2 from it, counting received (download) or sent bytes.
    bool bReport = false;
    bool bDownload = true;
    curl_slist* pQuote = nullptr;
    // The server's last reply, its last refusal; the code of a multi-line reply still open.
    std::string strReply;
    std::string strErrorReply;
    std::string strMultiCode;
    // Phase-2 reports.
    uint64_t qwLastPosted = 0;
    std::chrono::steady_clock::time_point tLastPost{};
    // The local file (read by an upload, written by a download) and the errno of its first
    // failed read or write.
    std::FILE* pFile = nullptr;
    win32::FileReplacement* pOut = nullptr;
    int nFileErrno = 0;
    // A listing, cut at kMaxListing (bListingCut).
    std::string strListing;
    bool bListingCut = false;
};

// ---- life and settings ---------------------------------------------------------------------

CFtpCtrl::CFtpCtrl() {
    ZelCurlGlobalInit();
}

CFtpCtrl::~CFtpCtrl() {
    m_bEnding = true;
    m_strAgent.clear();
    Close();
    Wipe(m_strPassword);
}

BOOL CFtpCtrl::SetServerInfo(const wchar_t* pszServer, const wchar_t* pszUser,
                             const wchar_t* pszPassword, uint16_t wPort, const wchar_t* pszProxy,
                             const wchar_t* pszProxyBypass) {
    if (pszServer == nullptr || pszUser == nullptr || pszPassword == nullptr) return FALSE;
    // The worker reads the settings; and a line break in the account would end the login
    // command and start another.
    if (m_bBusy.load() || HasLineBreak(pszUser) || HasLineBreak(pszPassword)) return FALSE;
    Wipe(m_strPassword);
    m_strServer = Cut(pszServer, kMaxServer);
    m_strUser = Cut(pszUser, kMaxUser);
    m_strPassword = Cut(pszPassword, kMaxPassword);
    m_strProxy = Cut(pszProxy, kMaxProxy);
    m_strProxyBypass = Cut(pszProxyBypass, kMaxProxyBypass);
    m_wPort = wPort;
    return TRUE;
}

void CFtpCtrl::NotifyProgress(uint32_t dwPhase, uint32_t dwValue) {
    if (m_pObserver != nullptr && !m_bEnding.load()) m_pObserver->OnFtpProgress(dwPhase, dwValue);
    if (m_hNotifyWnd != nullptr) {
        win32::PostMessage(m_hNotifyWnd, m_uNotifyMsg, dwPhase,
                           static_cast<win32::LPARAM>(dwValue));
    }
}

// ---- starting a transfer -------------------------------------------------------------------

BOOL CFtpCtrl::CheckTransferParam(const wchar_t* pszRemote, const wchar_t* pszLocal,
                                  uint32_t dwType) {
    if (pszRemote == nullptr || pszLocal == nullptr || *pszRemote == 0 || *pszLocal == 0) {
        return FALSE;
    }
    if (dwType > kTypeBinary || m_bBusy.load()) return FALSE;
    std::wstring_view remote(pszRemote), local(pszLocal);
    if (remote.size() > kMaxPath || local.size() > kMaxPath) return FALSE;
    std::string gbk;
    return ToServerText(remote, gbk) ? TRUE : FALSE;
}

BOOL CFtpCtrl::Download(const wchar_t* pszRemote, const wchar_t* pszLocal, uint32_t dwType,
                        const wchar_t* pszAgent, BOOL bDeleteRemote) {
    if (!CheckTransferParam(pszRemote, pszLocal, dwType)) return FALSE;
    m_bDeleteAfterDownload = bDeleteRemote != FALSE;
    return BeginDownload(pszRemote, pszLocal, dwType, pszAgent);
}

BOOL CFtpCtrl::Upload(const wchar_t* pszRemote, const wchar_t* pszLocal, uint32_t dwType,
                      const wchar_t* pszAgent, BOOL bCreateRemoteDir) {
    if (!CheckTransferParam(pszRemote, pszLocal, dwType)) return FALSE;
    m_bCreateRemoteDir = bCreateRemoteDir != FALSE;
    return BeginUpload(pszRemote, pszLocal, dwType, pszAgent);
}

bool CFtpCtrl::OnWorkerThread() const {
    return m_workerId.load() == std::this_thread::get_id();
}

bool CFtpCtrl::ClaimTransfer(const wchar_t* pszRemote, const wchar_t* pszLocal, uint32_t dwType,
                             const wchar_t* pszAgent, bool bDownload) {
    // The worker cannot start its successor (it would have to join itself).
    if (OnWorkerThread() || m_bBusy.exchange(true)) return false;
    // A finished worker may still be on its way out.
    if (m_worker.joinable()) m_worker.join();
    m_bAbort = false;
    m_strRemotePath = pszRemote != nullptr ? pszRemote : L"";
    m_strLocalPath = pszLocal != nullptr ? pszLocal : L"";
    m_dwTransferType = dwType & 3;
    m_bDownload = bDownload;
    if (pszAgent != nullptr) m_strAgent = pszAgent;
    if (m_dwTransferType == kTypeAuto) {
        m_dwTransferType = IsTextPath(m_strRemotePath) ? kTypeAscii : kTypeBinary;
    }
    return true;
}

bool CFtpCtrl::StartWorker(void (CFtpCtrl::*pfnWorker)()) {
    try {
        m_worker = std::thread([this, pfnWorker] {
            m_workerId = std::this_thread::get_id();
            win32::CrashPrepareThread();
            // Refused raises are fine; lowering always works.
            win32::SetThreadPriority(win32::GetCurrentThread(),
                                     win32::THREAD_PRIORITY_BELOW_NORMAL);
            (this->*pfnWorker)();
            m_workerId = std::thread::id();
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

BOOL CFtpCtrl::BeginDownload(const wchar_t* pszRemote, const wchar_t* pszLocal, uint32_t dwType,
                             const wchar_t* pszAgent) {
    if (!ClaimTransfer(pszRemote, pszLocal, dwType, pszAgent, true)) return FALSE;
    m_dwTotalBytes = 0;
    m_dwTransferred = 0;
    NotifyProgress(kPhaseStart, 0);
    if (!StartWorker(&CFtpCtrl::DownloadWorker)) {
        Close();
        NotifyProgress(kPhaseDone, EAGAIN);
        return FALSE;
    }
    return TRUE;
}

BOOL CFtpCtrl::BeginUpload(const wchar_t* pszRemote, const wchar_t* pszLocal, uint32_t dwType,
                           const wchar_t* pszAgent) {
    if (!ClaimTransfer(pszRemote, pszLocal, dwType, pszAgent, false)) return FALSE;
    uint32_t total = GetLocalFileSize();
    if (total == kNoSize) {
        m_dwTotalBytes = 0;
        m_bBusy = false;
        return FALSE;
    }
    m_dwTotalBytes = total;
    m_dwTransferred = 0;
    if (!StartWorker(&CFtpCtrl::UploadWorker)) {
        Close();
        return FALSE;
    }
    return TRUE;
}

// ---- the workers ---------------------------------------------------------------------------

void CFtpCtrl::DownloadWorker() {
    uint32_t total = GetRemoteFileSize();
    m_dwTotalBytes = total;
    if (!Connect()) {
        Close();
        return;
    }
    NotifyProgress(kPhaseTotal, total);
    uint32_t code = GetFile();
    NotifyProgress(kPhaseDone, code);
    if (code == 0 && m_bDeleteAfterDownload) DeleteRemoteFile();
    Close();
}

void CFtpCtrl::UploadWorker() {
    if (!Connect()) {
        Close();
        return;
    }
    if (m_bCreateRemoteDir) CreateRemoteDir(m_strRemotePath.c_str());
    NotifyProgress(kPhaseTotal, m_dwTotalBytes.load());
    uint32_t code = PutFile();
    NotifyProgress(kPhaseDone, code);
    Close();
}

void CFtpCtrl::SetTimeoutSeconds(long lSeconds) {
    g_lTimeoutS.store(lSeconds > 0 ? lSeconds : kTimeoutS);
}

BOOL CFtpCtrl::Close() {
    if (OnWorkerThread()) {
        // The worker's own end: the connection goes, the client is idle.
        if (m_hConnect != nullptr) curl_easy_cleanup(m_hConnect);
        m_hConnect = nullptr;
        m_bBusy = false;
        return TRUE;
    }
    m_bAbort = true;
    if (m_worker.joinable()) m_worker.join();
    m_bAbort = false;
    if (m_hConnect != nullptr) curl_easy_cleanup(m_hConnect);
    m_hConnect = nullptr;
    m_bBusy = false;
    return TRUE;
}

// ---- requests ------------------------------------------------------------------------------

std::string CFtpCtrl::BaseUrl() const {
    if (m_strServer.empty()) return {};
    std::string host;
    for (wchar_t c : m_strServer) {
        bool ok = (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') ||
                  (c >= L'A' && c <= L'Z') || c == L'.' || c == L'-';
        if (!ok) return {};
        host += static_cast<char>(c);
    }
    return "ftp://" + host + ":" + std::to_string(m_wPort) + "/";
}

std::string CFtpCtrl::RemoteUrl(const std::string& strRemoteGbk) const {
    std::string base = BaseUrl();
    return base.empty() ? base : base + EncodePath(strRemoteGbk);
}

void CFtpCtrl::ResetHandle(void* hCurl, TRequest& req) {
    CURL* h = static_cast<CURL*>(hCurl);
    // Keeps the handle's live connection; every option goes back to its default.
    curl_easy_reset(h);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    std::string user = win32::WideToGbk(m_strUser);
    std::string password = win32::WideToGbk(m_strPassword);
    curl_easy_setopt(h, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.c_str());
    Wipe(password);
    curl_easy_setopt(h, CURLOPT_FTP_USE_EPSV, 0L);
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(h, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    const long timeout = g_lTimeoutS.load();
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, timeout);
    // The terminal is reached directly; the proxy settings are kept but not used.
    curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &TRequest::Debug);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &req);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &TRequest::XferInfo);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &req);
    // What a request does not ask for (the size headers of a query) goes nowhere.
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &TRequest::Discard);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &TRequest::Discard);
}

void* CFtpCtrl::NewHandle(TRequest& req) {
    CURL* h = curl_easy_init();
    if (h != nullptr) ResetHandle(h, req);
    return h;
}

void CFtpCtrl::RecordFailure(uint32_t dwCode, const TRequest& req, bool bAnyRefusal) {
    std::lock_guard<std::mutex> g(m_replyLock);
    m_dwLastError = dwCode;
    if (IsErrorReply(req.strReply)) {
        m_strLastErrorReply = req.strReply;
    } else {
        m_strLastErrorReply = bAnyRefusal ? req.strErrorReply : std::string();
    }
}

uint32_t CFtpCtrl::Perform(void* hCurl, TRequest& req) {
    uint32_t code = (req.bAbortable && m_bAbort.load())
                        ? CurlCode(CURLE_ABORTED_BY_CALLBACK)
                        : CurlCode(curl_easy_perform(static_cast<CURL*>(hCurl)));
    if (code != 0) RecordFailure(code, req);
    return code;
}

BOOL CFtpCtrl::Connect() {
    if (m_hConnect != nullptr) return TRUE;
    TRequest req(this);
    CURL* h = static_cast<CURL*>(NewHandle(req));
    if (h == nullptr) {
        NotifyProgress(kPhaseDone, CurlCode(CURLE_FAILED_INIT));
        return FALSE;
    }
    // Logs in (and learns the folder the login lands in) without transferring anything.
    std::string url = BaseUrl();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    uint32_t code = url.empty() ? CurlCode(CURLE_URL_MALFORMAT) : Perform(h, req);
    if (code != 0) {
        if (url.empty()) RecordFailure(code, req);
        curl_easy_cleanup(h);
        NotifyProgress(kPhaseDone, code);
        return FALSE;
    }
    const char* entry = nullptr;
    m_strEntryPath.clear();
    if (curl_easy_getinfo(h, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry != nullptr &&
        std::string_view(entry).find_first_of("\r\n") == std::string_view::npos) {
        m_strEntryPath = entry;
    }
    m_hConnect = h;
    return TRUE;
}

uint32_t CFtpCtrl::RunCommand(const std::string& strCommand) {
    TRequest req(this);
    // Commands after the transfer (the remote delete) finish even when Close waits for them.
    req.bAbortable = false;
    ResetHandle(m_hConnect, req);
    std::string url = BaseUrl();
    req.AddQuote(strCommand);
    curl_easy_setopt(m_hConnect, CURLOPT_URL, url.c_str());
    curl_easy_setopt(m_hConnect, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_hConnect, CURLOPT_QUOTE, req.pQuote);
    return Perform(m_hConnect, req);
}

void CFtpCtrl::ReturnToEntry() {
    // Back to where the login put us, so that relative paths keep their meaning.
    if (!m_strEntryPath.empty()) (void)RunCommand("CWD " + m_strEntryPath);
}

void CFtpCtrl::ReportProgress(TRequest& req, uint64_t qwCount, bool bFinal) {
    m_dwTransferred = static_cast<uint32_t>(std::min<uint64_t>(qwCount, kNoSize));
    if (qwCount == req.qwLastPosted) return;
    auto now = std::chrono::steady_clock::now();
    if (!bFinal && now - req.tLastPost < std::chrono::milliseconds(kProgressIntervalMs)) return;
    req.qwLastPosted = qwCount;
    req.tLastPost = now;
    NotifyProgress(kPhaseProgress, m_dwTransferred.load());
}

void CFtpCtrl::SetUpTransfer(TRequest& req, std::FILE* pFile, const std::string& strRemoteGbk) {
    req.bReport = true;
    req.bDownload = m_bDownload;
    req.pFile = pFile;
    ResetHandle(m_hConnect, req);
    std::string url = RemoteUrl(strRemoteGbk);
    curl_easy_setopt(m_hConnect, CURLOPT_URL, url.c_str());
    curl_easy_setopt(m_hConnect, CURLOPT_TRANSFERTEXT, m_dwTransferType == kTypeAscii ? 1L : 0L);
}

uint32_t CFtpCtrl::RunTransfer(TRequest& req) {
    uint32_t code = Perform(m_hConnect, req);
    curl_off_t count = 0;
    curl_easy_getinfo(m_hConnect, req.bDownload ? CURLINFO_SIZE_DOWNLOAD_T : CURLINFO_SIZE_UPLOAD_T,
                      &count);
    // The final count before phase 3.
    ReportProgress(req, static_cast<uint64_t>(count), true);
    // A failed read or write of the local file is that file's error, not the transfer's.
    if (req.nFileErrno != 0) code = ErrnoCode(req.nFileErrno);
    return code;
}

uint32_t CFtpCtrl::GetFile() {
    std::string remote;
    if (!ToServerText(m_strRemotePath, remote)) return CurlCode(CURLE_URL_MALFORMAT);
    // The download goes beside the target and replaces it only when it is whole; a folder, a
    // device or a link at the target is refused before anything is fetched.
    win32::FileReplacement out(win32::NativePath(m_strLocalPath), 0666,
                               win32::FileModeRule::kLessUmask);
    if (!out.IsOpen()) return ErrnoCode(out.Error());

    TRequest req(this);
    SetUpTransfer(req, nullptr, remote);
    req.pOut = &out;
    curl_easy_setopt(m_hConnect, CURLOPT_WRITEFUNCTION, &TRequest::WriteFile);
    curl_easy_setopt(m_hConnect, CURLOPT_WRITEDATA, &req);
    uint32_t code = RunTransfer(req);
    if (code == 0 && !out.Commit()) code = ErrnoCode(out.Error());
    return code;  // a failed download's file goes with out
}

uint32_t CFtpCtrl::PutFile() {
    std::string remote;
    if (!ToServerText(m_strRemotePath, remote)) return CurlCode(CURLE_URL_MALFORMAT);
    // The local file first: when it cannot be read the remote file stays as it is.
    std::FILE* f = std::fopen(win32::NativePath(m_strLocalPath).c_str(), "rb");
    if (f == nullptr) return ErrnoCode(errno);

    TRequest req(this);
    SetUpTransfer(req, f, remote);
    // An older remote file goes first; a failed delete (none there) does not stop the upload.
    req.AddQuote("*DELE " + remote);
    curl_easy_setopt(m_hConnect, CURLOPT_QUOTE, req.pQuote);
    curl_easy_setopt(m_hConnect, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_hConnect, CURLOPT_READFUNCTION, &TRequest::ReadFile);
    curl_easy_setopt(m_hConnect, CURLOPT_READDATA, &req);
    uint32_t code = RunTransfer(req);
    std::fclose(f);
    return code;
}

void CFtpCtrl::DeleteRemoteFile() {
    std::string remote;
    if (m_hConnect == nullptr || !ToServerText(m_strRemotePath, remote)) return;
    // A partial file the server keeps is overwritten by the next transfer.
    (void)RunCommand("DELE " + remote);
}

// ---- sizes, folders, texts -----------------------------------------------------------------

uint32_t CFtpCtrl::GetLocalFileSize() {
    std::string path = win32::NativePath(m_strLocalPath);
    std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (f == nullptr) return kNoSize;
    std::fclose(f);
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return kNoSize;  // a folder, say
    return static_cast<uint32_t>(std::min<uintmax_t>(size, kNoSize - 1));
}

uint32_t CFtpCtrl::GetRemoteFileSize() {
    uint32_t size = GetRemoteFileSizeByList();
    if (size == 0 || size == kNoSize) size = QueryRemoteFileSize();
    return size == kNoSize ? 0 : size;
}

uint32_t CFtpCtrl::GetRemoteFileSizeByList() {
    if (m_strRemotePath.empty()) return 0;
    std::string remote;
    if (!ToServerText(m_strRemotePath, remote)) return kNoSize;
    size_t sep = remote.rfind('/');
    if (sep == std::string::npos) sep = remote.rfind('\\');
    std::string pattern = sep == std::string::npos ? "/*.*" : remote.substr(0, sep + 1);
    std::string name = sep == std::string::npos ? remote : remote.substr(sep + 1);

    TRequest req(this);
    CURL* h = static_cast<CURL*>(NewHandle(req));
    if (h == nullptr) return kNoSize;
    std::string url = BaseUrl();
    std::string list = "LIST " + pattern;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, list.c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &TRequest::WriteListing);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &req);
    uint32_t code = url.empty() ? CurlCode(CURLE_URL_MALFORMAT) : Perform(h, req);
    curl_easy_cleanup(h);
    // A listing cut at its limit is still read as far as it came.
    if (code != 0 && !req.bListingCut) return kNoSize;
    return FtpListingFileSize(req.strListing, name);
}

uint32_t CFtpCtrl::QueryRemoteFileSize() {
    if (m_strRemotePath.empty()) return 0;
    TRequest req(this);
    std::string remote;
    std::string url;
    if (ToServerText(m_strRemotePath, remote)) url = RemoteUrl(remote);
    CURL* h = static_cast<CURL*>(NewHandle(req));
    uint32_t code = CurlCode(CURLE_FAILED_INIT);
    curl_off_t size = -1;
    if (h != nullptr) {
        // SIZE in binary: a size in text mode is the server's guess, if it answers at all.
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        code = url.empty() ? CurlCode(CURLE_URL_MALFORMAT) : Perform(h, req);
        if (code == 0) curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
        // The server refused SIZE and libcurl went on without it: the refusal is the text.
        if (code == 0 && size < 0) {
            code = CurlCode(CURLE_FTP_COULDNT_RETR_FILE);
            RecordFailure(code, req, true);
        }
        curl_easy_cleanup(h);
    }
    if (code != 0) {
        NotifyProgress(kPhaseSizeFailed, code);
        return kNoSize;
    }
    return static_cast<uint32_t>(std::min<curl_off_t>(size, kNoSize - 1));
}

BOOL CFtpCtrl::FindRemoteFile(const wchar_t* pszFolder, const wchar_t* pszPattern) {
    std::string folder, pattern;
    if (pszFolder == nullptr || pszPattern == nullptr || *pszFolder == 0 || *pszPattern == 0 ||
        !ToServerText(pszFolder, folder) || !ToServerText(pszPattern, pattern)) {
        return FALSE;
    }
    // While a transfer runs, its worker owns the connection.
    if (m_bBusy.load() || OnWorkerThread()) return FALSE;
    if (!Connect()) {
        Close();
        return FALSE;
    }
    TRequest req(this);
    ResetHandle(m_hConnect, req);
    std::string url = BaseUrl();
    req.AddQuote("CWD " + folder);
    curl_easy_setopt(m_hConnect, CURLOPT_URL, url.c_str());
    curl_easy_setopt(m_hConnect, CURLOPT_QUOTE, req.pQuote);
    curl_easy_setopt(m_hConnect, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(m_hConnect, CURLOPT_WRITEFUNCTION, &TRequest::WriteListing);
    curl_easy_setopt(m_hConnect, CURLOPT_WRITEDATA, &req);
    if (Perform(m_hConnect, req) != 0 && !req.bListingCut) return FALSE;
    ReturnToEntry();
    std::string_view listing(req.strListing);
    size_t pos = 0;
    while (pos < listing.size()) {
        size_t end = std::min(listing.find('\n', pos), listing.size());
        std::string_view name = listing.substr(pos, end - pos);
        if (!name.empty() && name.back() == '\r') name.remove_suffix(1);
        size_t slash = name.rfind('/');
        if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
        if (!name.empty() && FtpPatternMatch(pattern, name)) return TRUE;
        pos = end + 1;
    }
    return FALSE;
}

BOOL CFtpCtrl::CreateRemoteDir(const wchar_t* pszRemote) {
    std::string remote;
    if (pszRemote == nullptr || !ToServerText(pszRemote, remote)) return FALSE;
    size_t sep = remote.rfind('/');
    if (sep == std::string::npos || sep == 0) return FALSE;  // the login folder or the root
    std::string folder = remote.substr(0, sep);
    // Only the worker, or the owner while no worker runs, may use the connection.
    if (m_hConnect == nullptr || (!OnWorkerThread() && m_bBusy.load())) return FALSE;
    if (RunCommand("CWD " + folder) == 0) {
        ReturnToEntry();
        return FALSE;
    }
    return RunCommand("MKD " + folder) == 0 ? TRUE : FALSE;
}

BOOL CFtpCtrl::GetFtpErrorText(uint32_t dwError, std::wstring& strText) {
    if (dwError <= kCurlErrorBase) {
        strText = win32::Utf8ToWide(std::generic_category().message(static_cast<int>(dwError)));
        return TRUE;
    }
    {
        std::lock_guard<std::mutex> g(m_replyLock);
        if (dwError == m_dwLastError && !m_strLastErrorReply.empty()) {
            strText = win32::GbkToWide(m_strLastErrorReply);
            return TRUE;
        }
    }
    strText =
        win32::Utf8ToWide(curl_easy_strerror(static_cast<CURLcode>(dwError - kCurlErrorBase)));
    return TRUE;
}
