// What the picture-composition tab asks of the rest of the console, and the console's answer:
// the room's conference state and record (terminal facade), the server's composition, endpoint
// list and conference lists and the composition requests (server facade), and the composition
// flag the main menu reads. Without the server's conference interface every read answers the
// cleared record (or an empty list) and every request does nothing.
#pragma once

#include <string>
#include <vector>

#include "app/PageServices.h"
#include "protocol/qvxrecords.h"
#include "serverclient/urlconfrecords.h"
#include "session/uirecords.h"

class CQemConfCtrlIF;

class IVideoMixServices : public IPageServices {
public:
    // The room's conference state (idle without a session).
    virtual void GetConfStatus(TWQDovConfStatus& out) = 0;
    // The terminal's conference record; out untouched without the conference controller.
    virtual void GetConfInfo(TQemConfInfo& out) = 0;

    // The server client's cached composition; the cleared record without a conference interface.
    virtual void GetMxrsInfo(TUrlMxrInfo& out) = 0;
    // The server's endpoints of the conference, shared (empty without a conference interface).
    virtual TUrlMtListSnapshot GetConfMtList() = 0;
    // The ongoing server conference with that id; out untouched when none.
    virtual void FindStartConf(TUrlConfInfo& out, const std::string& strConfId) = 0;
    // The booked and the ongoing conferences of the server.
    virtual std::vector<TUrlConfInfo> GetOrderConfs() = 0;
    virtual std::vector<TUrlConfInfo> GetStartConfs() = 0;
    // The composition requests (answered later by posted UI ids).
    virtual void StartConfMxrs(const TUrlConfMtId& tConf, const TUrlMxrInfo& tMxr) = 0;
    virtual void ChangeConfMxrs(const TUrlConfMtId& tConf, const TUrlMxrInfo& tMxr) = 0;
    virtual void EndConfMxrs(const TUrlConfMtId& tConf) = 0;

    // The flag "a composition runs" that the main menu's shortcut reads.
    virtual void SetVidMixOn(uint32_t bOn) = 0;

    // The terminal's broadcast compositors of the conference (a copy; empty without a session).
    virtual std::vector<TBrdMxrResNtfy> GetBrdMxrList() = 0;
    // The multipoint conference controller (stored configurations), or null.
    virtual CQemConfCtrlIF* QemConfCtrl() = 0;
};

class CVideoMixServices : public CPageServices<IVideoMixServices> {
public:
    void GetConfStatus(TWQDovConfStatus& out) override;
    void GetConfInfo(TQemConfInfo& out) override;
    void GetMxrsInfo(TUrlMxrInfo& out) override;
    TUrlMtListSnapshot GetConfMtList() override;
    void FindStartConf(TUrlConfInfo& out, const std::string& strConfId) override;
    std::vector<TUrlConfInfo> GetOrderConfs() override;
    std::vector<TUrlConfInfo> GetStartConfs() override;
    void StartConfMxrs(const TUrlConfMtId& tConf, const TUrlMxrInfo& tMxr) override;
    void ChangeConfMxrs(const TUrlConfMtId& tConf, const TUrlMxrInfo& tMxr) override;
    void EndConfMxrs(const TUrlConfMtId& tConf) override;
    void SetVidMixOn(uint32_t bOn) override;
    std::vector<TBrdMxrResNtfy> GetBrdMxrList() override;
    CQemConfCtrlIF* QemConfCtrl() override;
};
