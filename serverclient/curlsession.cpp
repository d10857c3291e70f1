#include "serverclient/curlsession.h"

#include <tuple>
#include <type_traits>

#include "platform/bexinit.h"
#include "platform/bexlog.h"
#include "protocol/msgprint.h"
#include "serverclient/httptransport.h"
#include "serverclient/urladdrctrl.h"
#include "serverclient/urlconfctrl.h"
#include "serverclient/urlconftemp.h"
#include "serverclient/urlevents.h"
#include "serverclient/urlsysctrl.h"

namespace {

template <class IF, class T>
uint16_t GetCtrl(T* pCtrl, IF*& pOut) {
    pOut = pCtrl;
    return pCtrl != nullptr ? 0 : URL_ERR_NO_CTRL;
}

}  // namespace

CurlSession::CurlSession() {
    InitUrlEventNames();
    SetUrlMsgDriver(this);
    UrlGlobalInit();
    m_wStartResult = StartCurlLib();
    std::apply(
        [this](auto&... pCtrl) {
            ((pCtrl = std::make_unique<typename std::decay_t<decltype(pCtrl)>::element_type>(this),
              AddDispatcher(pCtrl.get())),
             ...);
        },
        m_controllers);
    if (CUrlSysCtrl* sys = Ctrl<CUrlSysCtrl>())
        m_pRenewal = std::make_unique<CUrlSessionRenewal>(sys);
}

CurlSession::~CurlSession() {
    // Waits for a message "CurlLib" is handling with the controllers (a request ends within its
    // time-out); later messages find no driver.
    if (GetUrlMsgDriver() == this) SetUrlMsgDriver(nullptr);
    // The renewal and the controllers go with the members, the last made first.
}

uint16_t CurlSession::StartCurlLib() {
    if (IsBexInitd() == 0 && BexInit(0, 0, nullptr, 512, 1024) == 0) return URL_ERR_START;
    // Request bodies carry credentials and conference data: the platform's message dump shows
    // none of this application's bodies.
    BexMaskMsgBodies(URL_APP_ID);
    if (UrlLibApp().CreateApp("CurlLib", URL_APP_ID, 80, URL_APP_MAILBOX, 2048) != 0) {
        CMsgPrint::GetInstance()->Printf("CurlLib bex启动失败\n");
        return URL_ERR_START;
    }
    CMsgPrint::GetInstance()->Printf("CurlLib bex启动成功\n");
    return 0;
}

uint16_t CurlSession::GetAddrCtrlIF(CUrlAddrCtrlIF*& pOut) {
    return GetCtrl(Ctrl<CUrlAddrCtrl>(), pOut);
}

uint16_t CurlSession::GetConfTempIF(CUrlConfTempIF*& pOut) {
    return GetCtrl(Ctrl<CUrlConfTemp>(), pOut);
}

uint16_t CurlSession::GetConfCtrlIF(CUrlConfCtrlIF*& pOut) {
    return GetCtrl(Ctrl<CUrlConfCtrl>(), pOut);
}

uint16_t CurlSession::GetSysCtrlIF(CUrlSysCtrlIF*& pOut) {
    return GetCtrl(Ctrl<CUrlSysCtrl>(), pOut);
}
