/*
 * Opens the terminal's FTP server on request and prepares a client for a transfer with it.
 * CTerminalFtpOpen and SetUpTerminalFtp reach the session through ITerminalFtpServices, which
 * CTerminalFtpServices implements over the facade. Opening takes two steps: Request sends the
 * switched-on record, and OnAnswer reads the record again once the terminal has replied.
 * SetUpTerminalFtp refuses a closed server, so it belongs after them. These functions wipe their
 * copy of the record before they return.
 */
#include "app/TerminalFtp.h"

#include <atomic>
#include <charconv>

#include "app/CommonInterface.h"
#include "app/UIUtility.h"
#include "protocol/qvxrecordutil.h"
#include "session/dovsessionctrlif.h"
#include "session/ftpctrl.h"
#include "session/zelportdiagctrlif.h"
#include "win32/codepage.h"
#include "win32/securezero.h"

namespace {

std::atomic<uint16_t> g_wTerminalFtpPort{kTerminalFtpDefaultPort};

// A GBK account field as wide text in a buffer that is wiped when it goes.
class CSecretText {
public:
    template <size_t N>
    explicit CSecretText(const char (&achField)[N]) {
        // A GBK byte yields at most one wide character, so a field shorter than the buffer fits
        // with its terminator.
        static_assert(N < kChars);
        const std::string_view str = QvxFieldText(achField);
        const int n =
            win32::MultiByteToWideChar(win32::CP_ACP, 0, str.data(), static_cast<int>(str.size()),
                                       m_ach, static_cast<int>(kChars - 1));
        // Given an explicit length, the conversion writes no terminator. An empty field or a
        // failed conversion ends as an empty text.
        m_ach[n > 0 ? n : 0] = L'\0';
    }
    // A plain memset on an object about to die may be optimized away; this call is not.
    ~CSecretText() { win32::SecureZeroMemory(m_ach, sizeof m_ach); }
    CSecretText(const CSecretText&) = delete;
    CSecretText& operator=(const CSecretText&) = delete;
    const wchar_t* Get() const { return m_ach; }

private:
    static constexpr size_t kChars = 128;
    wchar_t m_ach[kChars] = {};
};

}  // namespace

uint16_t GetTerminalFtpPort() {
    return g_wTerminalFtpPort.load();
}

void SetTerminalFtpPort(uint16_t wPort) {
    // Port 0 restores the default, so GetTerminalFtpPort never returns 0.
    g_wTerminalFtpPort.store(wPort == 0 ? kTerminalFtpDefaultPort : wPort);
}

bool ParseTerminalFtpPort(std::string_view strText, uint16_t& wPort) {
    unsigned int nValue = 0;
    const char* pEnd = strText.data() + strText.size();
    const auto res = std::from_chars(strText.data(), pEnd, nValue);
    // from_chars takes no leading blank or plus sign, and no minus for an unsigned value. "21x"
    // stops before pEnd, and 70000 parses but fails the range test; wPort is then left alone.
    if (strText.empty() || res.ec != std::errc() || res.ptr != pEnd || nValue == 0 ||
        nValue > 65535) {
        return false;
    }
    wPort = static_cast<uint16_t>(nValue);
    return true;
}

void WipeFtpInfo(TWQFtpInfo& tInfo) {
    win32::SecureZeroMemory(&tInfo, sizeof tInfo);
}

void CTerminalFtpServices::GetFtpInfo(TWQFtpInfo& tOut) {
    QvxZeroRecord(tOut);
    CCommonInterface* pFacade = CCommonInterface::GetInstance();
    CZelPortDiagCtrlIF* pDiag = pFacade == nullptr ? nullptr : pFacade->GetPortDiagCtrlIF();
    // Without the record the zeroed one stands for no FTP settings.
    if (pDiag != nullptr) (void)pDiag->GetFtpInfo(tOut);
}

void CTerminalFtpServices::SetFtp(const TWQFtpInfo& tInfo) {
    CCommonInterface* pFacade = CCommonInterface::GetInstance();
    CZelPortDiagCtrlIF* pDiag = pFacade == nullptr ? nullptr : pFacade->GetPortDiagCtrlIF();
    // The answer comes back as UI_SET_ZV_FTP_RSP; a refused post leaves the page waiting
    // as a lost answer would.
    if (pDiag != nullptr) (void)pDiag->SetFtp(tInfo);
}

uint32_t CTerminalFtpServices::GetLoginIP() {
    uint32_t dwIp = 0;
    CCommonInterface* pFacade = CCommonInterface::GetInstance();
    if (pFacade != nullptr) (void)pFacade->GetLoginIP(dwIp);  // 0 without a session
    return dwIp;
}

bool CTerminalFtpOpen::Request(ITerminalFtpServices& services) {
    TWQFtpInfo tInfo;
    services.GetFtpInfo(tInfo);
    const bool bOpen = tInfo.bOpen != 0;
    if (!bOpen) {
        // Marked before the post, so that an answer handled during SetFtp already counts as this
        // page's.
        m_bPending = true;
        // Only the switch changes; the account and the other fields go back as they were read.
        tInfo.bOpen = 1;
        services.SetFtp(tInfo);
    }
    WipeFtpInfo(tInfo);
    return bOpen;
}

CTerminalFtpOpen::EmAnswer CTerminalFtpOpen::OnAnswer(ITerminalFtpServices& services) {
    if (!m_bPending) return EmAnswer::ignored;
    TWQFtpInfo tInfo;
    services.GetFtpInfo(tInfo);
    const bool bOpen = tInfo.bOpen != 0;
    WipeFtpInfo(tInfo);
    // The request is still pending here, so a later answer that shows the server open can still
    // return opened.
    if (!bOpen) return EmAnswer::failed;
    m_bPending = false;
    return EmAnswer::opened;
}

const wchar_t* SetUpTerminalFtp(CFtpCtrl& ftp, ITerminalFtpServices& services, win32::HWND hWnd,
                                win32::UINT uProgressMsg) {
    ftp.m_hNotifyWnd = hWnd;
    ftp.m_uNotifyMsg = uProgressMsg;
    std::wstring strServer;
    for (char ch : DottedIpText(services.GetLoginIP()))
        strServer.push_back(static_cast<wchar_t>(ch));
    TWQFtpInfo tInfo;
    services.GetFtpInfo(tInfo);
    if (tInfo.bOpen == 0) {
        WipeFtpInfo(tInfo);
        return kFtpNotOpenText;
    }
    const CSecretText user(tInfo.achUserName);
    const CSecretText password(tInfo.achPassword);
    // The account now lives in the two CSecretText buffers, so the record can go before the client
    // is called. The pointers from Get end with this function, when the buffers are wiped.
    WipeFtpInfo(tInfo);
    if (ftp.SetServerInfo(strServer.c_str(), user.Get(), password.Get(), GetTerminalFtpPort(),
                          nullptr, nullptr) == 0) {
        return kFtpSetServerFailedText;
    }
    return nullptr;
}
