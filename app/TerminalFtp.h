// File transfers with the room terminal's FTP server, as every page that moves files with
// it does them (document-camera and panoramic-camera snapshots, logo and banner bitmaps,
// terminal logs).
//
// Opening: a page reads the terminal's FTP record; when the server is closed it sends the
// record back with the server switched on and goes on when UI_SET_ZV_FTP_RSP arrives,
// acting on that answer only while a request of its own is pending (CTerminalFtpOpen).
// An answer that still shows the server closed is reported with kFtpOpenFailedText.
//
// A transfer: each page owns its CFtpCtrl. SetUpTerminalFtp gives it the page's window
// and progress message, the terminal's login address as dotted text, the account of the
// FTP record, the terminal's FTP port, no proxy. The transfer itself is binary with the
// agent name kTerminalFtpAgent; phase 3 of the progress ends it, after which the page
// closes the client.
//
// The FTP account is a secret: it goes only into the client (and, when the page opens the
// server, back to the terminal); every copy made here is wiped, nothing here logs it.
#pragma once

#include <cstdint>
#include <string_view>

#include "protocol/qvxrecords.h"
#include "win32/types.h"

class CCommonInterface;
class CFtpCtrl;

inline constexpr wchar_t kFtpOpenFailedText[] = L"FTP上传服务器开启失败!";
inline constexpr wchar_t kFtpNotOpenText[] = L"FTP上传服务器未开启!";
inline constexpr wchar_t kFtpSetServerFailedText[] = L"设置FTP上传服务器失败!";
inline constexpr wchar_t kTerminalFtpAgent[] = L"Ftp_Ctrl";
inline constexpr uint16_t kTerminalFtpDefaultPort = 21;

// The port of the terminal's FTP server: 21 unless the console was started with
// "--terminal-ftp-port N" (for tests and a simulated terminal that cannot bind 21).
uint16_t GetTerminalFtpPort();
void SetTerminalFtpPort(uint16_t wPort);
// Reads the option's value: a decimal number 1..65535; false for anything else.
bool ParseTerminalFtpPort(std::string_view strText, uint16_t& wPort);

// Zeroes the record, account included, so that no copy of the password stays behind.
void WipeFtpInfo(TWQFtpInfo& tInfo);

// What a page needs of the session for its transfers.
class ITerminalFtpServices {
public:
    virtual ~ITerminalFtpServices() = default;
    // The terminal's FTP record; all zero (server closed) without a session.
    virtual void GetFtpInfo(TWQFtpInfo& tOut) = 0;
    // Sends the record to the terminal (nothing without a session).
    virtual void SetFtp(const TWQFtpInfo& tInfo) = 0;
    // The address of the terminal the console is logged in to, host byte order; 0 without
    // a session.
    virtual uint32_t GetLoginIP() = 0;
};

// The console's: the facade's diagnostics controller and session. The facade is looked up at
// each call, so that the pages' shared services, which last as long as the process, never hold
// one that has ended.
class CTerminalFtpServices : public ITerminalFtpServices {
public:
    void GetFtpInfo(TWQFtpInfo& tOut) override;
    void SetFtp(const TWQFtpInfo& tInfo) override;
    uint32_t GetLoginIP() override;
};

// One page's request to open the terminal's FTP server.
class CTerminalFtpOpen {
public:
    enum class EmAnswer {
        ignored,  // no request of this page pending
        opened,   // the server is open; the request is done
        failed,   // still closed: report kFtpOpenFailedText; the request stays pending
    };

    // Reads the record; when the server is closed, sends it back switched on and marks the
    // request pending. True when the server was open already.
    bool Request(ITerminalFtpServices& services);
    // On UI_SET_ZV_FTP_RSP: reads the record again.
    EmAnswer OnAnswer(ITerminalFtpServices& services);
    bool IsPending() const { return m_bPending; }
    void SetPending(bool bPending) { m_bPending = bPending; }

private:
    bool m_bPending = false;
};

// Sets the client up for one transfer (see the top of this file). Null when ready, else
// the text to report: kFtpNotOpenText when the record shows the server closed,
// kFtpSetServerFailedText when the client refuses the server settings.
const wchar_t* SetUpTerminalFtp(CFtpCtrl& ftp, ITerminalFtpServices& services, win32::HWND hWnd,
                                win32::UINT uProgressMsg);
