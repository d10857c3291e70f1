/*
 * Keeps a copy of the terminal's accounts and posts the commands that change them. Sending a
 * command leaves the list alone, and its reply only carries the result to the UI; m_cUserList
 * changes when an add, update or delete notice arrives, and a link break empties it. Each change
 * is followed by UI_REFRESH_USER_LIST, after which a page can fetch a fresh copy through
 * GetUserList.
 */
#include "session/zeluserctrl.h"

#include <cstring>

#include "platform/bexos.h"
#include "protocol/msgprint.h"
#include "protocol/uimsgid.h"
#include "session/dovsession.h"
#include "session/zelevents.h"

using namespace zelev;

CZelUserCtrl::CZelUserCtrl(CDovSession* pSession) : CZelCtrl<CZelUserCtrlIF>(pSession) {
    RegHandlers();
}

void CZelUserCtrl::RegHandlers() {
    // The three replies share one handler, which passes the event on so that the UI can tell which
    // command was answered.
    for (uint16_t ev : {ev_DOVAddUserRet, ev_DOVChangePWDRet, ev_DOVDelUserRet}) {
        RegisterHandler(ev, &CZelUserCtrl::OnModifyRet);
    }
    for (uint16_t ev : {ev_DOVAddUser_Notify, ev_DOVUpdateUser_Notify, ev_DOVDelUser_Notify,
                        ev_DOVLastUser_Notify}) {
        RegisterHandler(ev, &CZelUserCtrl::OnUserNotify);
    }
    RegisterHandler(BEX_DISCONNECT, &CZelUserCtrl::OnLinkBreak);
}

void CZelUserCtrl::OnTimeOut(uint16_t wEvent) {
    SendUIMessage(UI_COMMAND_TIMEOUT, wEvent, 0);
}

uint16_t CZelUserCtrl::GetUserList(CUserInfoArray& out) {
    // Without this check the loop below would wipe the controller's own digests, and
    // IsUserPassword could no longer match them.
    if (&out == &m_cUserList) return 0;
    out = m_cUserList;
    // The pages show and edit accounts; they never need the stored digests.
    for (int i = 0; i < out.GetCount(); ++i)
        std::memset(out.GetAt(i)->achPassword, 0, sizeof out.GetAt(i)->achPassword);
    return 0;
}

uint16_t CZelUserCtrl::SendUserCmd(uint16_t wEvent, CUserFullInfo* pUser) {
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    if (pUser == nullptr) return BEX_ERROR;
    const uint16_t result = PostRaw(wEvent, pUser, sizeof(CUserFullInfo));
    // The trace uses a terminated copy, so a name that fills its field cannot run on into the rest
    // of the record.
    char name[CUserFullInfo::kMaxNameLen + 1];
    std::memcpy(name, pUser->achName, sizeof name);
    name[sizeof name - 1] = '\0';
    CMsgPrint::GetInstance()->PrintMsg(wEvent, emPrintSendDov, "UserName: %s", name);
    return result;
}

uint16_t CZelUserCtrl::AddUser(CUserFullInfo* pUser) {
    return SendUserCmd(ev_DOVAddUserReq, pUser);
}
uint16_t CZelUserCtrl::ChangePWD(CUserFullInfo* pUser) {
    return SendUserCmd(ev_DOVChangePWDReq, pUser);
}
uint16_t CZelUserCtrl::DelUser(CUserFullInfo* pUser) {
    return SendUserCmd(ev_DOVDelUserReq, pUser);
}

bool CZelUserCtrl::IsUserPassword(const char* szName, const char* szPasswordDigest) {
    if (szName == nullptr || szPasswordDigest == nullptr) return false;
    const int index = m_cUserList.FindByName(szName);
    if (index < 0) return false;
    const CUserFullInfo* user = m_cUserList.GetAt(index);
    // An empty record matches nothing, not even an empty digest.
    if (user->IsEmpty()) return false;
    // Both as whole fields, every byte compared, so that the time taken tells nothing.
    char given[sizeof user->achPassword] = {};
    // The buffer starts zeroed and its last byte is never written, so a short digest is padded
    // with zeros and the record must hold zeros there too.
    std::memcpy(given, szPasswordDigest, strnlen(szPasswordDigest, sizeof given - 1));
    unsigned char diff = 0;
    // XOR leaves bits where two bytes differ and OR keeps them: 0x41 against 0x43 gives 0x02,
    // which no later byte can clear. The last byte, the terminator's place, is left out.
    for (size_t i = 0; i + 1 < sizeof given; ++i)
        diff |= static_cast<unsigned char>(given[i] ^ user->achPassword[i]);
    std::memset(given, 0, sizeof given);
    return diff == 0;
}

void CZelUserCtrl::OnModifyRet(CMessage* pMsg) {
    // Starting at 0 makes a reply that yields no value count as failed.
    uint32_t ret = 0;
    ReadRaw(pMsg, ret);
    ret = BexNtohl(ret);
    CMsgPrint::GetInstance()->PrintMsg(pMsg->event, emPrintRecvDov,
                                       "Error Code: %u ( 0:Failed, 1:Success )", ret);
    SendUIMessage(UI_USER_MODIFY_RSP, pMsg->event, static_cast<win32::LPARAM>(ret));
}

void CZelUserCtrl::OnUserNotify(CMessage* pMsg) {
    CUserFullInfo user;  // zeroed, actor 2
    // The last-user notice has its content ignored: it traces the name of a blank record, changes
    // nothing in the list and only causes the refresh at the end.
    if (pMsg->event != ev_DOVLastUser_Notify) {
        // At most the record's size, never more than arrived: the rest stays as built.
        const size_t n = std::min<size_t>(pMsg->content != nullptr ? pMsg->length : 0, sizeof user);
        if (n > 0) std::memcpy(static_cast<void*>(&user), pMsg->content, n);
    }
    const char* name = user.GetName();
    CMsgPrint::GetInstance()->PrintMsg(pMsg->event, emPrintRecvDov, "UserName: %s", name);
    switch (pMsg->event) {
        case ev_DOVAddUser_Notify: {
            // A user is listed once: a repeated notice replaces the record, and the list
            // never grows past what any terminal has.
            const int index = m_cUserList.FindByName(name);
            // Replacing comes before the limit check, so a listed user can still be updated when
            // the list is full. With 1023 users a new one is appended; with 1024 it is only
            // traced.
            if (index >= 0) {
                *m_cUserList.GetAt(index) = user;
            } else if (m_cUserList.GetCount() < kMaxUsers) {
                m_cUserList.Append(&user, 1);
            } else {
                CMsgPrint::GetInstance()->PrintMsg(pMsg->event, emPrintRecvDov,
                                                   "user list full (%d), %s not listed", kMaxUsers,
                                                   name);
                // The list is unchanged, so the refresh is skipped.
                return;
            }
            break;
        }
        case ev_DOVUpdateUser_Notify:
        case ev_DOVDelUser_Notify: {
            const int index = m_cUserList.FindByName(name);
            // An update for an unlisted name does not add it, and neither case sends a refresh.
            if (index < 0) return;
            if (pMsg->event == ev_DOVUpdateUser_Notify) {
                *m_cUserList.GetAt(index) = user;
            } else {
                m_cUserList.RemoveAt(index, 1);
            }
            break;
        }
        default:
            break;
    }
    SendUIMessage(UI_REFRESH_USER_LIST, 0, 0);
}

void CZelUserCtrl::OnLinkBreak(CMessage* pMsg) {
    // The session decides whether this disconnect counts; with no session, the list is always
    // cleared.
    if (m_pSession != nullptr && !m_pSession->AcceptsLinkBreak(pMsg)) return;
    // Emptied before the UI message, so a page that reads the list in response finds no old
    // accounts.
    m_cUserList.RemoveAll();
    CMsgPrint::GetInstance()->PrintMsg(BEX_DISCONNECT, emPrintRecvDov, "清空用户列表");
    SendUIMessage(UI_REFRESH_USER_LIST, 0, 0);
}
