// CDovManageServices: the room overview's services as the running console has them: the shared
// part of every page (CPageServices), the room's call and conference through the terminal
// facade, the conference server's lists through the server facade, the message log and the
// select-to-watch page through the page links, the trace through CMsgPrint. Tests fake
// IDovManageServices whole or run the page on the page test bench over fake facades.
#pragma once

#include "ui/conference/DovManageLogic.h"

class CCommonInterface;
class CZelConfCtrlIF;
class CUrlConfCtrlIF;
class CCurlInterface;

class CDovManageServices : public CPageServices<IDovManageServices> {
public:
    // The process's facades, looked up at each call.
    CDovManageServices() = default;
    // These facades instead (not owned; they outlive this object); a null server facade
    // answers as a server client without its conference controller does.
    CDovManageServices(CCommonInterface* pFacade, CCurlInterface* pServer)
        : m_pFacade(pFacade), m_pServer(pServer), m_bOwnFacades(true) {}

    bool IsDesktopMode() override;
    void GetConfStatus(TWQDovConfStatus& out) override;
    void GetConfInfo(TQemConfInfo& out) override;
    std::vector<TScreenPosInfo> GetScreenList() override;
    bool GetScreenInfo(uint8_t byScreen, TScreenPosInfo& out) override;
    bool IsRcvDual() override;
    uint8_t GetInnerSpeaker() override;
    bool IsConnected() override;
    uint32_t GetLoginIP() override;
    bool IsTVWallConfigured() override;
    std::string GetCloudUserName() override;
    TCloudAVPort GetCloudAVPort(uint8_t byScreen) override;

    void ClearScreenNames() override;
    void ViewLocal(uint16_t wScreen) override;
    void CancelViewLocal(uint16_t wScreen) override;
    void SelDualView(uint16_t wScreen) override;
    void CancelSelDualView(uint16_t wScreen) override;
    void SetShowDual(uint8_t byScreen, bool bShow) override;
    bool SelTVSView(uint8_t byScreen) override;
    bool CancelSelTVSView(uint8_t byScreen) override;
    void SetInnerSpeaker(uint8_t bySeat) override;

    void ClearServerConfData() override;
    TUrlMtListSnapshot GetConfMtList() override;
    std::vector<TUrlInspection> GetInspectionList() override;
    std::vector<TUrlMonitor> GetMonitorList() override;
    void GetMixInfo(TUrlMixInfo& out) override;
    std::vector<TUrlConfInfo> GetServerConfList(uint32_t dwList) override;

    void AddMsg(const std::wstring& text) override;
    void Trace(const std::string& line) override;
    void SetCurBackName(std::wstring_view name) override;
    void UpdateSelWatchList() override;
    void EndScreenMonitor(int nScreen) override;

private:
    CCommonInterface* Facade() const;
    CZelConfCtrlIF* ConfCtrl() const;
    CUrlConfCtrlIF* ServerConf() const;

    CCommonInterface* m_pFacade = nullptr;
    CCurlInterface* m_pServer = nullptr;
    bool m_bOwnFacades = false;
};
