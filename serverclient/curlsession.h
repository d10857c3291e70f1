// CurlSession: the root of the server client. The server facade builds it once at start-up;
// it registers the event names, starts the platform when nothing has started it, creates the
// application "CurlLib" (id 100, one instance, mailbox 300), builds the controllers and lists
// them as the dispatchers of DispatchUrlMsgs (urlmsgdriver.h). It is itself the driver whose
// one outgoing buffer every request method fills under the post lock, and it owns the renewal
// of a session the server refuses (urlsessionrenewal.h).
//
// Ending the session waits for the message "CurlLib" may be handling with the controllers;
// messages after it find no driver.
#pragma once

#include <cstdint>
#include <memory>
#include <tuple>

#include "serverclient/urlctrlif.h"
#include "serverclient/urlmsgdriver.h"
#include "serverclient/urlsessionrenewal.h"

class CUrlSysCtrl;
class CUrlConfCtrl;
class CUrlConfTemp;
class CUrlAddrCtrl;

class CurlSession : public CUrlSessionCtrlIF, public CUrlMsgDriver {
public:
    CurlSession();
    ~CurlSession() override;

    void OnTimeOut(uint16_t) override {}

    [[nodiscard]] uint16_t GetAddrCtrlIF(CUrlAddrCtrlIF*& pOut) override;
    [[nodiscard]] uint16_t GetConfTempIF(CUrlConfTempIF*& pOut) override;
    [[nodiscard]] uint16_t GetConfCtrlIF(CUrlConfCtrlIF*& pOut) override;
    [[nodiscard]] uint16_t GetSysCtrlIF(CUrlSysCtrlIF*& pOut) override;

    // Starts the platform when needed and creates "CurlLib": 0, or URL_ERR_START.
    static uint16_t StartCurlLib();
    // The result of the start made by the constructor.
    uint16_t GetStartResult() const { return m_wStartResult; }

    // The renewal of a session the server refused (null without a login controller).
    CUrlSessionRenewal* Renewal() { return m_pRenewal.get(); }
    IUrlSessionRenewer* SessionRenewer() override { return m_pRenewal.get(); }

private:
    // The controller of that class.
    template <class T>
    T* Ctrl() const {
        return std::get<std::unique_ptr<T>>(m_controllers).get();
    }

    uint16_t m_wStartResult = 0;
    // The controllers, owned, in the order they are made and offered each message. A new
    // controller is one entry here and its getter.
    std::tuple<std::unique_ptr<CUrlSysCtrl>, std::unique_ptr<CUrlConfCtrl>,
               std::unique_ptr<CUrlConfTemp>, std::unique_ptr<CUrlAddrCtrl>>
        m_controllers;
    // Made after the controllers; it logs in through the login controller.
    std::unique_ptr<CUrlSessionRenewal> m_pRenewal;
};
