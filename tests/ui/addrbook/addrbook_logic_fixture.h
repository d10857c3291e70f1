// The call page's logic made with fake services, without a window: the local room "Local"
// (E164 1000, 10.0.2.3), the conference message log recorded, the room's state set by InConf
// and InP2P; the call state and the watchdog put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "tests/ui/addrbook/addrbook_fakes.h"
#include "ui/addrbook/AddrBookLogic.h"

namespace addrbooktest {

// The rows shown on the page (the logic without its list), every one of them ticked.
inline void ShowTicked(CAddrBookLogic& page, const std::vector<TAddrItem>& rows) {
    page.m_vecShowItem = rows;
    page.m_ticked.SetSource(rows);
    page.m_ticked.DropAll();
    for (const TAddrItem& row : rows) (void)page.m_ticked.SetTicked(row, true);
}

class AddrLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        CUIDataMgr::GetInstance()->m_nCallState = 0;
        Put(m_services.local.m_achRoomName, "Local");
        Put(m_services.local.m_achE164, "1000");
        m_services.local.m_adwIP[0] = 0x0302000A;  // 10.0.2.3
        PageLinks().AddMsg = [this](const std::wstring& text, bool bShow) {
            m_log.push_back(text + (bShow ? L" [show]" : L""));
        };
    }
    void TearDown() override {
        PageLinks().AddMsg = nullptr;
        // The watchdog may run: the page ends it before it goes.
        if (g_nCallTimerID != 0) win32::KillTimer(nullptr, g_nCallTimerID);
        g_nCallTimerID = 0;
        CUIDataMgr::GetInstance()->m_nCallState = 0;
    }
    // The room in a conference of that type (conference 7, E164 5550001).
    void InConf(EmCallType type) {
        m_services.status.emState = em_CALL_CONNECTED;
        m_services.status.m_emCallType = type;
        m_services.conf.m_emCallType = type;
        m_services.conf.m_wConfID = 7;
        Put(m_services.conf.m_achConfE164, "5550001");
    }
    // A point-to-point call with the peer "Peer" (E164 2000).
    void InP2P() {
        InConf(emCallType_P2P);
        Put(m_services.status.achConfName, "Peer");
        Put(m_services.status.tCalledAddr.achAlias, "Peer");
        Put(m_services.status.tCalledAddr.achE164, "2000");
    }

    FakeAddrBookServices m_services;
    CAddrBookLogic m_logic{m_services};
    std::vector<std::wstring> m_log;
};

}  // namespace addrbooktest
