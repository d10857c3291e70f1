// What the audio-mix tab asks of the rest of the console, and the console's answer: the room's
// conference state and record, the terminal's conference state controller (its own mix mode and
// list results), the server client's conference controller (mix record, speaker, voice
// activation, endpoints) and the server facade's mix requests, which send nothing when the server
// client has no conference interface.
#pragma once

#include <string>
#include <vector>

#include "app/PageServices.h"
#include "protocol/qvxrecords.h"
#include "serverclient/urlconfrecords.h"
#include "session/uirecords.h"

class CZelConfCtrlIF;
class CUrlConfCtrlIF;

class IConfMixServices : public IPageServices {
public:
    // ---- the terminal facade ----
    // The room's conference state (idle without a session).
    virtual void GetConfStatus(TWQDovConfStatus& out) = 0;
    // The conference record; false (out untouched) while the room is in no conference.
    virtual bool GetQemConfInfo(TQemConfInfo& out) = 0;
    // The conference state controller, or null.
    virtual CZelConfCtrlIF* ZelConfCtrl() = 0;

    // ---- the server facade ----
    // The server client's conference controller, or null.
    virtual CUrlConfCtrlIF* ServerConfCtrl() = 0;
    virtual void StartConfMix(const TUrlConfMtId& tConf, const TUrlMixInfo& tMix) = 0;
    virtual void EndConfMix(const TUrlConfMtId& tConf) = 0;
    virtual void AddConfMixMembers(const TUrlConfMtId& tConf,
                                   std::vector<std::string> vecMembers) = 0;
    virtual void DelConfMixMembers(const TUrlConfMtId& tConf,
                                   std::vector<std::string> vecMembers) = 0;
};

class CConfMixServices : public CPageServices<IConfMixServices> {
public:
    void GetConfStatus(TWQDovConfStatus& out) override;
    bool GetQemConfInfo(TQemConfInfo& out) override;
    CZelConfCtrlIF* ZelConfCtrl() override;
    CUrlConfCtrlIF* ServerConfCtrl() override;
    void StartConfMix(const TUrlConfMtId& tConf, const TUrlMixInfo& tMix) override;
    void EndConfMix(const TUrlConfMtId& tConf) override;
    void AddConfMixMembers(const TUrlConfMtId& tConf, std::vector<std::string> vecMembers) override;
    void DelConfMixMembers(const TUrlConfMtId& tConf, std::vector<std::string> vecMembers) override;
};
