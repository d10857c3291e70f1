#include "serverclient/urlsessionrenewal.h"

#include <sstream>
#include <utility>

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
    m_nRowRequest.reset();
    m_tLastProbe.reset();
    m_tLastLogin.reset();
    m_bSettled = true;
}

void CUrlSessionRenewal::LoggedIn() {
    m_bSpent.store(false);
}

void CUrlSessionRenewal::SetClock(std::function<Clock::time_point()> now) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_now = std::move(now);
}

CUrlSessionRenewal::Clock::time_point CUrlSessionRenewal::Now() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_now();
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
    return m_setLearnt.count(nCode) != 0 ? EmRefusal::learnt : EmRefusal::unknown;
}

bool CUrlSessionRenewal::Spaced(const std::optional<Clock::time_point>& tLast,
                                Clock::time_point tNow) const {
    return !tLast.has_value() || m_bSettled || tNow - *tLast >= kProbeEvery;
}

bool CUrlSessionRenewal::ProbeAgain(size_t nRequest, Clock::time_point tNow) {
    std::lock_guard<std::mutex> guard(m_lock);
    const bool bRow = m_nRowRequest.has_value() && *m_nRowRequest != nRequest;
    m_nRowRequest = nRequest;
    if (!bRow || (m_tLastProbe.has_value() && tNow - *m_tLastProbe < kProbeEvery)) return false;
    m_tLastProbe = tNow;
    m_bSettled = false;
    return true;
}

bool CUrlSessionRenewal::MayProbe(Clock::time_point tNow) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!Spaced(m_tLastProbe, tNow)) return false;
    m_tLastProbe = tNow;
    m_bSettled = false;
    return true;
}

bool CUrlSessionRenewal::RenewAfter(size_t nRequest, const std::string& strReply,
                                    std::string& strToken, std::string& strCookie) {
    int nCode = 0;
    const EmRefusal emRefusal = Judge(strReply, &nCode);
    if (emRefusal == EmRefusal::none || emRefusal == EmRefusal::business) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_nRowRequest.reset();
        return false;
    }
    if (!MayRenew()) return false;
    // One reading of the clock per refusal judged.
    const Clock::time_point tNow = Now();
    if (emRefusal == EmRefusal::learnt && !ProbeAgain(nRequest, tNow)) return false;
    if (emRefusal == EmRefusal::unknown && !MayProbe(tNow)) return false;
    if (emRefusal != EmRefusal::lostSession) {
        const EmProbe emProbe = ProbeSession();
        if (emProbe == EmProbe::unanswered) return false;
        if (emProbe == EmProbe::alive) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_setLearnt.insert(nCode);
            m_nRowRequest = nRequest;
            m_bSettled = true;
            return false;
        }
    }
    if (!MayLogIn(tNow)) return false;
    CUrlMsgPrint::GetInstance()->PrintMsg(emUrlRecv, ev_Url_Login, kUrlLoginPath,
                                          "Session refused by the server (error_code:%d): "
                                          "logging in again",
                                          nCode);
    return LogInAgain(strToken, strCookie);
}

void CUrlSessionRenewal::AfterRepeat(const std::string& strReply) {
    const EmRefusal emRefusal = Judge(strReply);
    if (emRefusal != EmRefusal::none && emRefusal != EmRefusal::business) return;
    // The login cured the refusal: the next one may renew at once.
    std::lock_guard<std::mutex> guard(m_lock);
    m_bSettled = true;
    m_nRowRequest.reset();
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

bool CUrlSessionRenewal::MayLogIn(Clock::time_point tNow) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (Spaced(m_tLastLogin, tNow)) {
            m_tLastLogin = tNow;
            m_bSettled = false;
            return true;
        }
    }
    CUrlMsgPrint::GetInstance()->PrintMsg(
        emUrlRecv, ev_Url_Login, kUrlLoginPath, "%s",
        "Session refused again after a login: no login again before its time");
    return false;
}

bool CUrlSessionRenewal::LogInAgain(std::string& strToken, std::string& strCookie) {
    CUserData50* data = CUserData50::GetInstance();
    if (m_pSys == nullptr || data->GetServerAddr().empty() || data->GetUserName().empty())
        return false;
    // Spent until the login succeeds (its success allows renewals again), so that a login the
    // UI asks for while this one fails is never overtaken by the failure.
    m_bSpent.store(true);
    if (!m_pSys->LogIn()) return false;
    strToken = data->GetAccountToken();
    strCookie = data->GetCookie();
    return true;
}

bool CUrlSessionRenewal::CHeartbeatRenewer::RenewAfter(size_t /*nRequest*/,
                                                       const std::string& strReply,
                                                       std::string& strToken,
                                                       std::string& strCookie) {
    if (m_owner.Judge(strReply) != EmRefusal::lostSession || !m_owner.MayRenew() ||
        !m_owner.MayLogIn(m_owner.Now())) {
        return false;
    }
    CUrlMsgPrint::GetInstance()->PrintMsg(emUrlRecv, ev_Url_Heartbeat, kUrlLoginPath, "%s",
                                          "Session refused by the server: logging in again");
    return m_owner.LogInAgain(strToken, strCookie);
}
