#include "serverclient/urlsessionrenewal.h"

#include <sstream>

#include "protocol/urlmsgprint.h"
#include "serverclient/urlevents.h"
#include "serverclient/urlsysctrl.h"
#include "serverclient/userdata50.h"

namespace {

// Refusals of what was asked, which a new login would answer the same: ending a conference of
// another user, and a chairman the server will not take.
constexpr int kBusinessRefusals[] = {51103, 20432, 20434};

}  // namespace

CUrlSessionRenewal::CUrlSessionRenewal(CUrlSysCtrl* pSys) : m_pSys(pSys) {}

void CUrlSessionRenewal::Allow() {
    m_bSpent.store(false);
    std::lock_guard<std::mutex> guard(m_lock);
    m_setLearnt.clear();
}

CUrlSessionRenewal::EmRefusal CUrlSessionRenewal::Judge(const std::string& strReply, int* pCode) {
    Json::Value root;
    if (!ParseJsonObject(strReply, root) || !JsonIsInt(root, "success") ||
        JsonInt(root, "success") != 0) {
        return EmRefusal::none;
    }
    const int nCode = JsonInt(root, "error_code");
    if (pCode != nullptr) *pCode = nCode;
    if (nCode == URL_ERROR_NOT_LOGGED_IN) return EmRefusal::lostSession;
    for (int nKnown : kBusinessRefusals)
        if (nCode == nKnown) return EmRefusal::business;
    std::lock_guard<std::mutex> guard(m_lock);
    return m_setLearnt.count(nCode) != 0 ? EmRefusal::business : EmRefusal::unknown;
}

bool CUrlSessionRenewal::RenewAfter(const std::string& strReply, std::string& strToken,
                                    std::string& strCookie) {
    int nCode = 0;
    const EmRefusal emRefusal = Judge(strReply, &nCode);
    if (emRefusal == EmRefusal::none || emRefusal == EmRefusal::business || !MayRenew())
        return false;
    if (emRefusal == EmRefusal::unknown) {
        const EmProbe emProbe = ProbeSession();
        if (emProbe == EmProbe::unanswered) return false;
        if (emProbe == EmProbe::alive) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_setLearnt.insert(nCode);
            return false;
        }
    }
    CUrlMsgPrint::GetInstance()->PrintMsg(emUrlRecv, ev_Url_Login, kUrlLoginPath,
                                          "Session refused by the server (error_code:%d): "
                                          "logging in again",
                                          nCode);
    return LogInAgain(strToken, strCookie);
}

CUrlSessionRenewal::EmProbe CUrlSessionRenewal::ProbeSession() {
    CUserData50* data = CUserData50::GetInstance();
    std::string strToken = data->GetAccountToken();
    std::string strBody = "account_token=" + UrlEncode(strToken);
    WipeString(strToken);
    CUrlMsgPrint::GetInstance()->PrintMsg(emUrlPost, ev_Url_Heartbeat, kUrlHeartbeatPath, "%s",
                                          "probe of the session");
    std::ostringstream out;
    const int res = HttpPost(&HttpPostWrite, "http://" + data->GetServerAddr() + kUrlHeartbeatPath,
                             strBody, data->GetCookie(), &out, false);
    WipeString(strBody);
    if (res != 0) return EmProbe::unanswered;
    Json::Value root;
    if (ParseJsonObject(out.str(), root) && JsonIsInt(root, "success") &&
        JsonInt(root, "success") == 1) {
        return EmProbe::alive;
    }
    return EmProbe::lost;
}

bool CUrlSessionRenewal::MayRenew() const {
    return !m_bSpent.load() && CUserData50::GetInstance()->GetLoginFlag() != 0;
}

bool CUrlSessionRenewal::LogInAgain(std::string& strToken, std::string& strCookie) {
    CUserData50* data = CUserData50::GetInstance();
    if (m_pSys == nullptr || data->GetServerAddr().empty() || data->GetUserName().empty())
        return false;
    if (!m_pSys->LogIn()) {
        m_bSpent.store(true);
        return false;
    }
    strToken = data->GetAccountToken();
    strCookie = data->GetCookie();
    return true;
}

bool CUrlSessionRenewal::CHeartbeatRenewer::RenewAfter(const std::string& strReply,
                                                       std::string& strToken,
                                                       std::string& strCookie) {
    if (m_owner.Judge(strReply) != EmRefusal::lostSession || !m_owner.MayRenew()) return false;
    CUrlMsgPrint::GetInstance()->PrintMsg(emUrlRecv, ev_Url_Heartbeat, kUrlLoginPath, "%s",
                                          "Session refused by the server: logging in again");
    return m_owner.LogInAgain(strToken, strCookie);
}
