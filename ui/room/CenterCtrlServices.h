// What the room centre-control page asks of the rest of the console, and the console's answer.
// The room devices and the conference switches come from the terminal facade's controllers
// (null without a session: the page then skips the call); failures go to the conference
// message log without opening it; the displays tab refreshes its rows on request.
#pragma once

#include <string>

#include "app/PageServices.h"
#include "app/TerminalFtp.h"

class CZelCenterCtrlIF;
class CZelConfCtrlIF;
class CZelConfigIF;

// The terminal's FTP record and login address (ITerminalFtpServices) serve the document
// camera's snapshot download.
class ICenterCtrlServices : public IPageServices, public ITerminalFtpServices {
public:
    virtual CZelCenterCtrlIF* GetCenterCtrlIF() = 0;
    virtual CZelConfCtrlIF* GetConfCtrlIF() = 0;
    virtual CZelConfigIF* GetConfigIF() = 0;
    // The local folder of the snapshots ("configure.ini", section "snapshot").
    virtual std::wstring ResolveSnapshotFolder() = 0;
    // Prints a line on the screen only (the platform's log task).
    virtual void PrintScreen(const std::wstring& text) = 0;
    // Puts the text at the top of the conference message log, the log window left closed.
    virtual void AddMsg(const std::wstring& text) = 0;
    // The displays tab of the same window reads the display states again.
    virtual void UpdateMonitorState() = 0;
};

class CCenterCtrlServices : public CPageServices<ICenterCtrlServices> {
public:
    CZelCenterCtrlIF* GetCenterCtrlIF() override;
    CZelConfCtrlIF* GetConfCtrlIF() override;
    CZelConfigIF* GetConfigIF() override;
    std::wstring ResolveSnapshotFolder() override;
    void PrintScreen(const std::wstring& text) override;
    void GetFtpInfo(TWQFtpInfo& tOut) override { m_ftp.GetFtpInfo(tOut); }
    void SetFtp(const TWQFtpInfo& tInfo) override { m_ftp.SetFtp(tInfo); }
    uint32_t GetLoginIP() override { return m_ftp.GetLoginIP(); }
    void AddMsg(const std::wstring& text) override;
    void UpdateMonitorState() override;

private:
    CTerminalFtpServices m_ftp;
};
