// CUrlSessionRenewal: the session's rule for a server that no longer knows the console's
// session. It is the renewer of every request the controllers send on "CurlLib"
// (httptransport.h) and judges each reply that carried the session:
//
//   not refused                      nothing to do; a row of refusals (below) ends;
//   a business refusal               the server refused what was asked (ending another user's
//                                    conference, a chairman it will not take ...): nothing, a
//                                    login would not change the answer; a row ends too, for
//                                    the server judged the request in a live session;
//   the code of a lost session       log in again;
//   a code learnt as a refusal of    nothing at first; but when refusals keep coming (this one
//   a live session                   follows the refusal of another request with no answer in
//                                    between) the session is probed again, at most once per
//                                    kProbeEvery: a server that restarted may well use for a
//                                    dead session the code it once used for a business refusal;
//   any other refusal                probe the session with a heartbeat: refused (or not
//                                    readable), the session is lost: log in again; answered,
//                                    the session lives and the code is learnt as above (until
//                                    a login is asked for); not answered, nothing.
//
// What was learnt thus never switches the renewal off: the codes a live session was refused
// with only cost the first refusals of a dead one, never the session.
//
// No storm, whatever the codes: a server may refuse every request of the sessions it hands out
// (an account without rights, a broken session store) while it still takes every login. So a
// probe and a login again each go at most once per kProbeEvery, unless the step before settled
// the matter: its probe found the session alive, or the request repeated after its login was
// answered (AfterRepeat): a server that restarted twice gets its two logins at once. While
// refusals keep coming after logins that cure nothing, the console sends at most one probe and
// one login per kProbeEvery; the refused requests in between stay refused.
//
// Only a session the console holds is renewed: while it is not logged in (its own login
// refused, or not yet answered) a refused request is left refused, so that a read sent meanwhile
// adds no login of its own to the ones the settings page counts.
//
// A login again runs once for the refused request, which is then repeated with the new token
// and cookie; the UI hears of it as of any login (UI_CLOUD_LOGIN_IND), a failed one included
// (whatever the server answered it with), so that the settings page's retries take over. When
// that login fails, none is tried again until a login is asked for or one succeeds (Allow,
// LoggedIn). The login's own exchanges carry no renewer, so a login never starts another, and
// the heartbeat the UI asks for is itself the probe: only the code of a lost session renews it
// (ForHeartbeat); any other refusal of it ends the login as the heartbeat's rule says.
//
// All on the "CurlLib" thread but Allow, which the UI thread calls too.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "serverclient/httptransport.h"

class CUrlSysCtrl;

class CUrlSessionRenewal : public IUrlSessionRenewer {
public:
    using Clock = std::chrono::steady_clock;
    // The least time between two probes, and between two logins again, while refusals keep
    // coming (see above).
    static constexpr Clock::duration kProbeEvery = std::chrono::seconds(30);

    explicit CUrlSessionRenewal(CUrlSysCtrl* pSys);

    bool RenewAfter(size_t nRequest, const std::string& strReply, std::string& strToken,
                    std::string& strCookie) override;
    void AfterRepeat(const std::string& strReply) override;
    // The renewer of the heartbeat (see above).
    IUrlSessionRenewer* ForHeartbeat() { return &m_heartbeat; }
    // A login was asked for: renewals run again, at once, and the codes learnt are forgotten
    // (the server may be another one).
    void Allow();
    // A login succeeded: renewals run again, within their spacing; the codes learnt stay.
    void LoggedIn();
    // The clock the probes are spaced by (tests set their own).
    void SetClock(std::function<Clock::time_point()> now);

    enum class EmRefusal : uint8_t { none, business, learnt, lostSession, unknown };
    // What a reply says of the session, by the codes known so far; *pCode its error code.
    EmRefusal Judge(const std::string& strReply, int* pCode = nullptr);

private:
    class CHeartbeatRenewer : public IUrlSessionRenewer {
    public:
        explicit CHeartbeatRenewer(CUrlSessionRenewal& owner) : m_owner(owner) {}
        bool RenewAfter(size_t nRequest, const std::string& strReply, std::string& strToken,
                        std::string& strCookie) override;
        void AfterRepeat(const std::string& strReply) override { m_owner.AfterRepeat(strReply); }

    private:
        CUrlSessionRenewal& m_owner;
    };

    enum class EmProbe : uint8_t { alive, lost, unanswered };
    EmProbe ProbeSession();
    // A login again may go now: none went within kProbeEvery, or the last one cured its refusal
    // (see above); if so, it is noted.
    bool MayLogIn(Clock::time_point tNow);
    bool LogInAgain(std::string& strToken, std::string& strCookie);
    // The console holds a session and the last renewal did not fail.
    bool MayRenew() const;
    // A refusal with a learnt code of request nRequest: whether refusals keep coming and the
    // session may be probed again now.
    bool ProbeAgain(size_t nRequest, Clock::time_point tNow);
    // A probe of a refusal with a code not learnt may go now (see above); if so, it is noted.
    bool MayProbe(Clock::time_point tNow);
    // Caller holds m_lock: the last step at tLast was settled or lies kProbeEvery back.
    bool Spaced(const std::optional<Clock::time_point>& tLast, Clock::time_point tNow) const;
    Clock::time_point Now();

    CUrlSysCtrl* m_pSys;  // not owned
    CHeartbeatRenewer m_heartbeat{*this};
    // A login again failed: none runs until Allow.
    std::atomic<bool> m_bSpent{false};
    std::mutex m_lock;
    // Guarded by m_lock:
    std::set<int> m_setLearnt;  // codes a live session was refused with
    // The request last refused with a learnt code, while no reply since has been answered.
    std::optional<size_t> m_nRowRequest;
    std::optional<Clock::time_point> m_tLastProbe;
    std::optional<Clock::time_point> m_tLastLogin;  // of the last login again
    // The last probe found the session alive, or the request repeated after the last login
    // again was answered: the next step need not wait.
    bool m_bSettled = true;
    std::function<Clock::time_point()> m_now = [] { return Clock::now(); };
};
