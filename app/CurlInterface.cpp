#include "app/CurlInterface.h"

#include "app/ConfIni.h"
#include "protocol/msgprint.h"
#include "serverclient/curlsession.h"
#include "serverclient/urlsysctrl.h"
#include "win32/codepage.h"
#include "win32/profile.h"

namespace {

// Set at start-up, used on the UI thread.
IFacadeUI* g_pFacadeUI = nullptr;

constexpr wchar_t kServerClientSection[] = L"ServerClient";

std::string ReadSetting(const std::wstring& strFile, const wchar_t* szKey) {
    wchar_t buf[256] = {};
    win32::GetPrivateProfileString(kServerClientSection, szKey, L"", buf, 256, strFile.c_str());
    std::string out = win32::WideToUtf8(buf);
    for (wchar_t& c : buf) c = 0;
    return out;
}

}  // namespace

bool ReadUrlConsumerFromConfIni(TUrlConsumer& out) {
    // "conf.ini" is written private to the user (0600) by the profile functions.
    const std::wstring strFile = GetConfIniPath();
    if (strFile.empty()) return false;
    out.strKey = ReadSetting(strFile, L"ConsumerKey");
    out.strSecret = ReadSetting(strFile, L"ConsumerSecret");
    return !out.strKey.empty() && !out.strSecret.empty();
}

CCurlInterface::CCurlInterface() {
    m_hWnd = win32::CreateWindowEx(0, L"Static", L"CurlCommon", win32::WS_DISABLED,
                                   win32::CW_USEDEFAULT, win32::CW_USEDEFAULT, win32::CW_USEDEFAULT,
                                   win32::CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    if (m_hWnd == nullptr) return;
    m_pfnOldWndProc = reinterpret_cast<win32::WNDPROC>(win32::SetWindowLongPtr(
        m_hWnd, win32::GWLP_WNDPROC, reinterpret_cast<win32::LONG_PTR>(&CurlWndProc)));
}

CCurlInterface::~CCurlInterface() {
    m_pOwnedSession.reset();
    if (m_hWnd != nullptr) win32::DestroyWindow(m_hWnd);
}

void CCurlInterface::SetFacadeUI(IFacadeUI* pUI) {
    g_pFacadeUI = pUI;
}

win32::LRESULT CCurlInterface::CurlWndProc(win32::HWND, win32::UINT uMsg, win32::WPARAM wParam,
                                           win32::LPARAM lParam) {
    // Every id goes on to the bus; nothing reaches the previous procedure.
    if (g_pFacadeUI != nullptr) g_pFacadeUI->PostToBus(uMsg, wParam, lParam);
    return 0;
}

void CCurlInterface::InitSession() {
    SetUrlConsumerSource(&ReadUrlConsumerFromConfIni);
    auto pSession = std::make_unique<CurlSession>();
    AttachSession(pSession.get());
    m_pOwnedSession = std::move(pSession);
}

void CCurlInterface::AttachSession(CUrlSessionCtrlIF* pSession) {
    m_pSession = pSession;
    m_pSysCtrlIf = nullptr;
    m_pConfCtrlIf = nullptr;
    m_pConfTempIf = nullptr;
    m_pAddrCtrlIf = nullptr;
    if (pSession == nullptr) return;
    // A controller the session does not have stays null (the forwards check).
    (void)pSession->GetSysCtrlIF(m_pSysCtrlIf);
    (void)pSession->GetConfCtrlIF(m_pConfCtrlIf);
    (void)pSession->GetConfTempIF(m_pConfTempIf);
    (void)pSession->GetAddrCtrlIF(m_pAddrCtrlIf);
    for (CQvxDispEvent* ctrl : std::initializer_list<CQvxDispEvent*>{
             m_pSysCtrlIf, m_pConfCtrlIf, m_pConfTempIf, m_pAddrCtrlIf}) {
        if (ctrl != nullptr) ctrl->m_hNotifyWnd = m_hWnd;
    }
}

uint32_t CCurlInterface::LoginDueInMs() {
    return m_pSysCtrlIf != nullptr ? m_pSysCtrlIf->LoginDueInMs() : 0;
}

uint16_t CCurlInterface::UserLogin(const std::string& strServer, const std::string& strUser,
                                   const std::string& strPassword) {
    if (m_pSysCtrlIf == nullptr) {
        CMsgPrint::GetInstance()->PrintMsg(0, emPrintUI,
                                           "[CCurlInterface::m_pSysCtrlIf == NULL]\n");
        return 0;
    }
    // The login's outcome reaches the pages as UI_CLOUD_LOGIN_IND.
    (void)m_pSysCtrlIf->UserLogin(strServer, strUser, strPassword);
    return 0;
}

// Each forward hands its arguments to the conference controller and answers 0: what the
// controller answers is only whether the request was posted, and the server's outcome reaches the
// pages as a UI id.
uint16_t CCurlInterface::SetConfSpeaker(const TUrlConfMtId& tConf) {
    // The server's notices tell the pages; the facade answers 0 whatever the post did.
    if (m_pConfCtrlIf != nullptr) (void)m_pConfCtrlIf->SetConfSpeaker(tConf);
    return 0;
}

uint16_t CCurlInterface::SetConfChairMan(const TUrlConfMtId& tConf) {
    // The server's notices tell the pages; the facade answers 0 whatever the post did.
    if (m_pConfCtrlIf != nullptr) (void)m_pConfCtrlIf->SetConfChairMan(tConf);
    return 0;
}

uint16_t CCurlInterface::FindStartConf(TUrlConfInfo* pOut, const std::string& strConfId) {
    // The server's notices tell the pages; the facade answers 0 whatever the post did.
    if (m_pConfCtrlIf != nullptr) (void)m_pConfCtrlIf->FindStartConf(pOut, strConfId);
    return 0;
}

uint16_t CCurlInterface::JoinConf(std::vector<TUrlJoinMt> vecMts) {
    // The server's notices tell the pages; the facade answers 0 whatever the post did.
    if (m_pConfCtrlIf != nullptr) (void)m_pConfCtrlIf->JoinConf(std::move(vecMts));
    return 0;
}

uint16_t CCurlInterface::HangUpMts(std::vector<TUrlConfMtId> vecMts, uint16_t wCallUp) {
    // The server's notices tell the pages; the facade answers 0 whatever the post did.
    if (m_pConfCtrlIf != nullptr) (void)m_pConfCtrlIf->HangUpMts(std::move(vecMts), wCallUp);
    return 0;
}

uint16_t CCurlInterface::FeccCam(const TUrlConfMtId& tConf, int32_t nType) {
    // The server's notices tell the pages; the facade answers 0 whatever the post did.
    if (m_pConfCtrlIf != nullptr) (void)m_pConfCtrlIf->FeccCam(tConf, 0, nType);
    return 0;
}

uint16_t CCurlInterface::StartConfPoll(const TUrlConfMtId& tConf, uint16_t wMode, uint16_t wNum,
                                       uint16_t wKeepTime, std::vector<std::string> vecMembers) {
    // The server's notices tell the pages; the facade answers 0 whatever the post did.
    if (m_pConfCtrlIf != nullptr)
        (void)m_pConfCtrlIf->StartConfPoll(tConf, wMode, wNum, wKeepTime, std::move(vecMembers));
    return 0;
}

uint16_t CCurlInterface::StartConfMxrs(const TUrlConfMtId& tConf, const TUrlMxrInfo& tMxr) {
    // The server's notices tell the pages; the facade answers 0 whatever the post did.
    if (m_pConfCtrlIf != nullptr) (void)m_pConfCtrlIf->StartConfMxrs(tConf, tMxr);
    return 0;
}

uint16_t CCurlInterface::ChangeConfMxrs(const TUrlConfMtId& tConf, const TUrlMxrInfo& tMxr) {
    // The server's notices tell the pages; the facade answers 0 whatever the post did.
    if (m_pConfCtrlIf != nullptr) (void)m_pConfCtrlIf->ChangeConfMxrs(tConf, tMxr);
    return 0;
}

uint16_t CCurlInterface::EndConfMxrs(const TUrlConfMtId& tConf) {
    // The server's notices tell the pages; the facade answers 0 whatever the post did.
    if (m_pConfCtrlIf != nullptr) (void)m_pConfCtrlIf->EndConfMxrs(tConf);
    return 0;
}

uint16_t CCurlInterface::StartConfVideo(const TUrlConfMtId& tConf, const TUrlRecordParam& tParam) {
    // The server's notices tell the pages; the facade answers 0 whatever the post did.
    if (m_pConfCtrlIf != nullptr) (void)m_pConfCtrlIf->StartConfVideo(tConf, tParam);
    return 0;
}

uint16_t CCurlInterface::StartConfMix(const TUrlConfMtId& tConf, const TUrlMixInfo& tMix) {
    // The server's notices tell the pages; the facade answers 0 whatever the post did.
    if (m_pConfCtrlIf != nullptr) (void)m_pConfCtrlIf->StartConfMix(tConf, tMix);
    return 0;
}

uint16_t CCurlInterface::EndConfMix(const TUrlConfMtId& tConf) {
    // The server's notices tell the pages; the facade answers 0 whatever the post did.
    if (m_pConfCtrlIf != nullptr) (void)m_pConfCtrlIf->EndConfMix(tConf);
    return 0;
}

uint16_t CCurlInterface::AddConfMixMembers(const TUrlConfMtId& tConf,
                                           std::vector<std::string> vecMembers) {
    // The server's notices tell the pages; the facade answers 0 whatever the post did.
    if (m_pConfCtrlIf != nullptr)
        (void)m_pConfCtrlIf->AddConfMixMembers(tConf, std::move(vecMembers));
    return 0;
}

uint16_t CCurlInterface::DelConfMixMembers(const TUrlConfMtId& tConf,
                                           std::vector<std::string> vecMembers) {
    // The server's notices tell the pages; the facade answers 0 whatever the post did.
    if (m_pConfCtrlIf != nullptr)
        (void)m_pConfCtrlIf->DelConfMixMembers(tConf, std::move(vecMembers));
    return 0;
}

uint16_t CCurlInterface::GetMixInfo(TUrlMixInfo* pOut) {
    if (m_pConfCtrlIf != nullptr) m_pConfCtrlIf->GetMixInfo(pOut);
    return 0;
}
