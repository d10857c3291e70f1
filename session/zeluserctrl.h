// CZelUserCtrl: the console's copy of the terminal's user accounts and the three account
// commands. Commands and notices carry the raw 417-byte CUserFullInfo; replies a raw
// result word in network order. UI thread only.
#pragma once

#include "session/zelctrl.h"
#include "session/zeluserctrlif.h"

class CZelUserCtrl : public CZelCtrl<CZelUserCtrlIF> {
public:
    explicit CZelUserCtrl(CDovSession* pSession);
    ~CZelUserCtrl() override = default;

    void OnTimeOut(uint16_t wEvent) override;
    [[nodiscard]] uint16_t GetUserList(CUserInfoArray& out) override;
    [[nodiscard]] uint16_t AddUser(CUserFullInfo* pUser) override;
    [[nodiscard]] uint16_t ChangePWD(CUserFullInfo* pUser) override;
    [[nodiscard]] uint16_t DelUser(CUserFullInfo* pUser) override;
    bool IsUserPassword(const char* szName, const char* szPasswordDigest) override;

    // Most users the list holds: far above any terminal's accounts, and a bound on what a
    // flood of notices can make the console keep.
    static constexpr int kMaxUsers = 1024;

    // The list as kept (digests included); for the controller's own use and tests.
    const CUserInfoArray& GetList() const { return m_cUserList; }

private:
    void RegHandlers();
    [[nodiscard]] uint16_t SendUserCmd(uint16_t wEvent, CUserFullInfo* pUser);
    void OnModifyRet(CMessage* pMsg);
    void OnUserNotify(CMessage* pMsg);
    void OnLinkBreak(CMessage* pMsg);

    CUserInfoArray m_cUserList{5, 5};
};
