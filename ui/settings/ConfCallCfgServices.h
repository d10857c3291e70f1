// CConfCallCfgServices: the call settings page's services as the running console has them: the
// terminal through the terminal facade's diagnostics interface, the message log through the
// page links, each looked up at the call.
#pragma once

#include "ui/settings/ConfCallCfgLogic.h"

class CConfCallCfgServices : public CPageServices<IConfCallCfgServices> {
public:
    bool IsInConference() override;
    TWQVidForamt GetVideoFormat() override;
    TWQVidForamt GetDualVideoFormat() override;
    uint16_t GetCallRate() override;
    uint16_t GetDualCallRate() override;
    TWQPollInfo GetConfPoll() override;
    uint32_t GetConfDis() override;
    EmWqAudioFormat GetAudioFormat() override;
    void GetEncryptInfo(TWqEncryptKey& out) override;
    uint16_t SetVideoFormat(const TWQVidForamt& format) override;
    uint16_t SetDualVideoFormat(const TWQVidForamt& format) override;
    uint16_t SetCallRate(uint16_t wRate) override;
    uint16_t SetDualCallRate(uint16_t wRate) override;
    uint16_t SetAudioFormat(EmWqAudioFormat format) override;
    uint16_t SetEncryptInfo(const TWqEncryptKey& key) override;
    void LeavePage() override;
    void AddMsg(const std::wstring& text) override;
};
