// CSrcSelWatchServices: the select-to-watch page's services as the running console has them:
// the shared part of every page (CPageServices), the room's conference and cloud views through
// the terminal facade, the conference server's lists and requests through the server facade,
// the back-page name through CUIDataMgr. Tests fake ISrcSelWatchServices whole.
#pragma once

#include "ui/room/SrcSelWatchLogic.h"

class CCommonInterface;
class CQemConfCtrlIF;
class CZelConfCtrlIF;
class CUrlConfCtrlIF;

class CSrcSelWatchServices : public CPageServices<ISrcSelWatchServices> {
public:
    bool IsInConf() override;
    void GetConfInfo(TQemConfInfo& out) override;
    uint32_t GetLoginIP() override;
    bool GetScreenInfo(uint8_t byScreen, TScreenPosInfo& out) override;
    TCloudAVPort GetCloudAVPort(uint8_t byScreen) override;
    void SelectCloudView(uint8_t byScreen, bool bSelect) override;
    void SetCloudViewEncryptKey(const TCloudViewEncryptKey& tKey) override;
    void ClearCloudAVPort() override;
    void CancelViewLocal(uint16_t wScreen) override;

    TUrlMtListSnapshot GetConfMtList() override;
    void GetMxrsInfo(TUrlMxrInfo& out) override;
    std::vector<TUrlMonitor> GetMonitorList() override;
    std::vector<TUrlInspection> GetInspectionList() override;
    bool FindStartConf(const std::string& strConfId, TUrlConfInfo& out) override;
    void StartMonitor(const TUrlMonitorReq& tReq) override;
    void EndMonitor(const TUrlMonitorId& tId, uint8_t byScreen) override;
    void ReqKeyFrame(const TUrlMonitorId& tId) override;
    void MonitorHeartBeat(const TUrlConfMtId& tConf) override;
    void SelViewMid(const TUrlSelView& tSelView, uint32_t dwOn) override;

    std::wstring GetCurBackName() override;
    void SetCurBackName(std::wstring_view name) override;

private:
    static CQemConfCtrlIF* Qem();
    static CZelConfCtrlIF* Conf();
    static CUrlConfCtrlIF* Server();
};
