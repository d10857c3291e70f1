// CCurlInterface: the user interface's one door to the conference management server.
//
// It owns the server session (CurlSession), keeps the session's four controller interfaces
// and gives each of them the hidden window "CurlCommon", to which the controllers send their
// UI ids from the "CurlLib" thread. The window's procedure hands every id it receives, whatever
// its value, to the UI event bus through the console's IFacadeUI set at start-up (SetFacadeUI),
// and returns at once, so the sending thread is released as soon as the UI thread has taken the
// id. It is built as the terminal facade is: a singleton made on first use, which owns the
// session it builds.
//
// Pages call the controllers through the interface members or through the forwarding
// operations below, which answer 0 and send nothing when the controller is missing.
//
// Threads: UI thread; the window procedure runs there for the controllers' cross-thread sends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/FacadeUI.h"
#include "serverclient/urlconfctrlif.h"
#include "serverclient/urlctrlif.h"
#include "uiframe/Singleton.h"
#include "win32/window.h"

class CurlSession;
struct TUrlConsumer;

// Reads the consumer key and secret of the server client from "conf.ini" [ServerClient]
// ("ConsumerKey", "ConsumerSecret"); false when either is missing, so the defaults hold.
bool ReadUrlConsumerFromConfIni(TUrlConsumer& out);

class CCurlInterface : public AppFrame::CSingleton<CCurlInterface> {
public:
    // The process's facade, built on first use (with its window) and never destroyed.
    static CCurlInterface* GetInstance() { return CreateInstance(); }

    // A facade of its own (tests); while it lives it is also the instance.
    CCurlInterface();
    ~CCurlInterface() override;
    CCurlInterface(const CCurlInterface&) = delete;
    CCurlInterface& operator=(const CCurlInterface&) = delete;

    // Where "CurlCommon" hands its ids. Not owned; null takes it away (the ids are dropped).
    static void SetFacadeUI(IFacadeUI* pUI);

    // Builds the session (which starts "CurlLib") and binds its controllers to the window.
    void InitSession();
    // Binds a session built elsewhere (not owned).
    void AttachSession(CUrlSessionCtrlIF* pSession);

    win32::HWND GetWnd() const { return m_hWnd; }
    CUrlSysCtrlIF* GetSysCtrlIF() const { return m_pSysCtrlIf; }
    CUrlConfCtrlIF* GetConfCtrlIF() const { return m_pConfCtrlIf; }
    CUrlConfTempIF* GetConfTempIF() const { return m_pConfTempIf; }
    CUrlAddrCtrlIF* GetAddrCtrlIF() const { return m_pAddrCtrlIf; }

    // Texts are UTF-8. Answers 0; without the login controller it prints a line instead.
    // Milliseconds until a login again may go (the session's pacing); 0 without a session.
    [[nodiscard]] uint32_t LoginDueInMs();
    [[nodiscard]] uint16_t UserLogin(const std::string& strServer, const std::string& strUser,
                                     const std::string& strPassword);

    [[nodiscard]] uint16_t SetConfSpeaker(const TUrlConfMtId& tConf);
    [[nodiscard]] uint16_t SetConfChairMan(const TUrlConfMtId& tConf);
    [[nodiscard]] uint16_t GetMixInfo(TUrlMixInfo* pOut);
    [[nodiscard]] uint16_t FindStartConf(TUrlConfInfo* pOut, const std::string& strConfId);
    [[nodiscard]] uint16_t JoinConf(std::vector<TUrlJoinMt> vecMts);
    [[nodiscard]] uint16_t HangUpMts(std::vector<TUrlConfMtId> vecMts, uint16_t wCallUp);
    [[nodiscard]] uint16_t FeccCam(const TUrlConfMtId& tConf, int32_t nType);
    [[nodiscard]] uint16_t StartConfPoll(const TUrlConfMtId& tConf, uint16_t wMode, uint16_t wNum,
                                         uint16_t wKeepTime, std::vector<std::string> vecMembers);
    [[nodiscard]] uint16_t StartConfMxrs(const TUrlConfMtId& tConf, const TUrlMxrInfo& tMxr);
    [[nodiscard]] uint16_t ChangeConfMxrs(const TUrlConfMtId& tConf, const TUrlMxrInfo& tMxr);
    [[nodiscard]] uint16_t EndConfMxrs(const TUrlConfMtId& tConf);
    [[nodiscard]] uint16_t StartConfVideo(const TUrlConfMtId& tConf, const TUrlRecordParam& tParam);
    [[nodiscard]] uint16_t StartConfMix(const TUrlConfMtId& tConf, const TUrlMixInfo& tMix);
    [[nodiscard]] uint16_t EndConfMix(const TUrlConfMtId& tConf);
    [[nodiscard]] uint16_t AddConfMixMembers(const TUrlConfMtId& tConf,
                                             std::vector<std::string> vecMembers);
    [[nodiscard]] uint16_t DelConfMixMembers(const TUrlConfMtId& tConf,
                                             std::vector<std::string> vecMembers);

private:
    static win32::LRESULT CurlWndProc(win32::HWND hWnd, win32::UINT uMsg, win32::WPARAM wParam,
                                      win32::LPARAM lParam);

    win32::HWND m_hWnd = nullptr;
    win32::WNDPROC m_pfnOldWndProc = nullptr;
    // The session built by InitSession; an attached one is not owned.
    std::unique_ptr<CurlSession> m_pOwnedSession;
    CUrlSessionCtrlIF* m_pSession = nullptr;
    CUrlSysCtrlIF* m_pSysCtrlIf = nullptr;
    CUrlConfCtrlIF* m_pConfCtrlIf = nullptr;
    CUrlConfTempIF* m_pConfTempIf = nullptr;
    CUrlAddrCtrlIF* m_pAddrCtrlIf = nullptr;
};
