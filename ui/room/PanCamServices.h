// What the panoramic camera page asks of the rest of the console, and the console's answer: the
// terminal's configuration and centre-control controllers (null without a session: the page
// then skips the call), the room's conference and screen state, the terminal's FTP record and
// address (ITerminalFtpServices) for the snapshots, the program's folder, the message trace and
// the conference message log (left closed).
#pragma once

#include <string>

#include "app/PageServices.h"
#include "app/TerminalFtp.h"
#include "protocol/qvxrecords.h"

class CZelCenterCtrlIF;
class CZelConfigIF;

class IPanCamServices : public IPageServices, public ITerminalFtpServices {
public:
    virtual CZelConfigIF* GetConfigIF() = 0;
    virtual CZelCenterCtrlIF* GetCenterCtrlIF() = 0;
    // The room takes part in a conference (its state is "connected").
    virtual bool IsInConf() = 0;
    // The picture type room screen byScreen shows; emPic_Invalid for a screen never reported.
    virtual EMPosPic GetScreenPic(uint8_t byScreen) = 0;
    // The program's folder with its trailing separator.
    virtual std::wstring GetModuleDir() = 0;
    // A line of the message trace (and, for bError, the platform's screen output).
    virtual void Trace(const std::wstring& text, bool bError = false) = 0;
    // Puts the text at the top of the conference message log, the log window left closed.
    virtual void AddMsg(const std::wstring& text) = 0;
};

class CPanCamServices : public CPageServices<IPanCamServices> {
public:
    CZelConfigIF* GetConfigIF() override;
    CZelCenterCtrlIF* GetCenterCtrlIF() override;
    bool IsInConf() override;
    EMPosPic GetScreenPic(uint8_t byScreen) override;
    std::wstring GetModuleDir() override;
    void Trace(const std::wstring& text, bool bError) override;
    void AddMsg(const std::wstring& text) override;
    void GetFtpInfo(TWQFtpInfo& tOut) override { m_ftp.GetFtpInfo(tOut); }
    void SetFtp(const TWQFtpInfo& tInfo) override { m_ftp.SetFtp(tInfo); }
    uint32_t GetLoginIP() override { return m_ftp.GetLoginIP(); }

private:
    CTerminalFtpServices m_ftp;
};
