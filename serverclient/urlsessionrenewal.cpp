#include "serverclient/urlsessionrenewal.h"

#include <sstream>
#include <utility>

#include "protocol/urlmsgprint.h"
#include "serverclient/urlevents.h"
#include "serverclient/urlmsgdriver.h"
#include "serverclient/urlsysctrl.h"
#include "serverclient/userdata50.h"

namespace {

// Refusals of what was asked, which a new login would answer the same: ending a conference of
// another user, a chairman the server will not take, and the server's ordinary "not found" and
// "nothing running" answers (no such conference; a read of the composition or of the mix of a
// conference that runs none).
constexpr int kBusinessRefusals[] = {51103, 20432, 20434, 20400, 20602, 20702};

// The codes that say the session is gone: the one of a session the server does not know, and
// the one a restarted server refuses the sessions of before its restart with.
constexpr int kLostSessionCodes[] = {URL_ERROR_NOT_LOGGED_IN, 10002};

// A page's exchange refused while presses of the operator wait: its probe takes its turn in
// the queue rather than running inside the page's exchange, ahead of them.
bool PressesWaitBehindPage() {
    CUrlMsgHandler* handler = GetUrlMsgHandler();
    if (handler == nullptr) return false;
    CUrlRequestQueue& queue = handler->Queue();
    return queue.RunningLane() != EmUrlLane::command && queue.QueuedIn(EmUrlLane::command) != 0;
}

}  // namespace

CUrlSessionRenewal::CUrlSessionRenewal(CUrlSysCtrl* pSys) : m_pSys(pSys) {}

void CUrlSessionRenewal::LoginAsked() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_setLearnt.clear();
    m_nRowRequest.reset();
}

CUrlSessionRenewal::Clock::duration CUrlSessionRenewal::LoginDueIn() {
    std::lock_guard<std::mutex> guard(m_lock);
    const std::optional<Clock::time_point>& tLast =
        m_atLastStep[static_cast<size_t>(EmStep::login)];
    if (!tLast.has_value()) return Clock::duration::zero();
    const Clock::duration waited = m_now() - *tLast;
    return waited >= kRetryEvery ? Clock::duration::zero() : kRetryEvery - waited;
}

void CUrlSessionRenewal::LoginSent() {
    std::lock_guard<std::mutex> guard(m_lock);
    std::optional<Clock::time_point>& tLast = m_atLastStep[static_cast<size_t>(EmStep::login)];
    if (tLast.has_value()) tLast = m_now();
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
    for (int nLost : kLostSessionCodes)
        if (nCode == nLost) return EmRefusal::lostSession;
    for (int nKnown : kBusinessRefusals)
        if (nCode == nKnown) return EmRefusal::business;
    std::lock_guard<std::mutex> guard(m_lock);
    return m_setLearnt.count(nCode) != 0 ? EmRefusal::learnt : EmRefusal::unknown;
}

bool CUrlSessionRenewal::RetryDue(EmStep emStep, Clock::time_point tNow) {
    std::lock_guard<std::mutex> guard(m_lock);
    std::optional<Clock::time_point>& tLast = m_atLastStep[static_cast<size_t>(emStep)];
    if (tLast.has_value() && tNow - *tLast < kRetryEvery) return false;
    tLast = tNow;
    return true;
}

bool CUrlSessionRenewal::InARow(size_t nRequest) {
    std::lock_guard<std::mutex> guard(m_lock);
    const bool bRow = m_nRowRequest.has_value() && *m_nRowRequest != nRequest;
    m_nRowRequest = nRequest;
    return bRow;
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
    if (emRefusal == EmRefusal::learnt && !InARow(nRequest)) return false;
    if (emRefusal != EmRefusal::lostSession) {
        if (PressesWaitBehindPage() && m_pSys != nullptr) {
            // The session may well live: the refused read stays refused (its page reads again)
            // and the probe waits behind the presses.
            if (!RetryDue(EmStep::probe, tNow)) return false;
            const bool bQueued = m_pSys->PostProbe(nCode) == 0;
            std::lock_guard<std::mutex> guard(m_lock);
            if (bQueued)
                m_bProbeQueued = true;
            else
                m_atLastStep[static_cast<size_t>(EmStep::probe)].reset();
            return false;
        }
        // A probe still queued is run by this exchange, which waits for it anyway (the queued
        // one then finds nothing to do).
        if (!TakeQueuedProbe() && !RetryDue(EmStep::probe, tNow)) return false;
        const EmProbe emProbe = ProbeSession();
        if (emProbe == EmProbe::unanswered) return false;
        if (emProbe == EmProbe::alive) {
            Learn(nCode, nRequest);
            return false;
        }
    }
    CUrlMsgPrint::GetInstance()->PrintMsg(emUrlRecv, ev_Url_Login, kUrlLoginPath,
                                          "Session refused by the server (error_code:%d)", nCode);
    return LogInAgainIfDue(tNow, strToken, strCookie);
}

void CUrlSessionRenewal::Learn(int nCode, std::optional<size_t> nRequest) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_setLearnt.insert(nCode);
    m_nRowRequest = nRequest;
}

bool CUrlSessionRenewal::TakeQueuedProbe() {
    std::lock_guard<std::mutex> guard(m_lock);
    return std::exchange(m_bProbeQueued, false);
}

void CUrlSessionRenewal::RunQueuedProbe(int nCode) {
    if (!TakeQueuedProbe() || !MayRenew()) return;
    const EmProbe emProbe = ProbeSession();
    if (emProbe == EmProbe::unanswered) return;
    if (emProbe == EmProbe::alive) {
        Learn(nCode, std::nullopt);
        return;
    }
    CUrlMsgPrint::GetInstance()->PrintMsg(emUrlRecv, ev_Url_Login, kUrlLoginPath,
                                          "Session refused by the server (error_code:%d)", nCode);
    // Nothing waits to be repeated: the login again is the probe's whole answer.
    std::string strToken;
    std::string strCookie;
    (void)LogInAgainIfDue(Now(), strToken, strCookie);
    WipeString(strToken);
}

void CUrlSessionRenewal::AfterRepeat(const std::string& strReply) {
    const EmRefusal emRefusal = Judge(strReply);
    if (emRefusal != EmRefusal::none && emRefusal != EmRefusal::business) return;
    // The login cured the refusal: the next step may go at once.
    std::lock_guard<std::mutex> guard(m_lock);
    for (std::optional<Clock::time_point>& tLast : m_atLastStep) tLast.reset();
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

bool CUrlSessionRenewal::MayRenew() {
    return CUserData50::GetInstance()->GetLoginFlag() != 0;
}

bool CUrlSessionRenewal::LogInAgainIfDue(Clock::time_point tNow, std::string& strToken,
                                         std::string& strCookie) {
    CUserData50* data = CUserData50::GetInstance();
    if (m_pSys == nullptr || data->GetServerAddr().empty() || data->GetUserName().empty())
        return false;
    if (!RetryDue(EmStep::login, tNow)) {
        CUrlMsgPrint::GetInstance()->PrintMsg(
            emUrlRecv, ev_Url_Login, kUrlLoginPath, "%s",
            "Session refused again after a login: no login again before its time");
        return false;
    }
    CUrlMsgPrint::GetInstance()->PrintMsg(emUrlRecv, ev_Url_Login, kUrlLoginPath, "%s",
                                          "logging in again");
    // A failed login leaves the console without a session: no renewal runs until a login
    // succeeds.
    if (!m_pSys->LogIn()) return false;
    strToken = data->GetAccountToken();
    strCookie = data->GetCookie();
    return true;
}

bool CUrlSessionRenewal::CHeartbeatRenewer::RenewAfter(size_t /*nRequest*/,
                                                       const std::string& strReply,
                                                       std::string& strToken,
                                                       std::string& strCookie) {
    if (m_owner.Judge(strReply) != EmRefusal::lostSession || !MayRenew()) return false;
    CUrlMsgPrint::GetInstance()->PrintMsg(emUrlRecv, ev_Url_Heartbeat, kUrlLoginPath, "%s",
                                          "Session refused by the server");
    return m_owner.LogInAgainIfDue(m_owner.Now(), strToken, strCookie);
}
