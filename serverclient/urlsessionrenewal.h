// CUrlSessionRenewal: the session's rule for a server that no longer knows the console's
// session. It is the renewer of every request the controllers send on "CurlLib"
// (httptransport.h) and judges each reply that carried the session:
//
//   not refused                      nothing to do; a row of refusals (below) ends;
//   a business refusal               the server refused what was asked (ending another user's
//                                    conference, a chairman it will not take, no such
//                                    conference, no composition or mix running ...): nothing, a
//                                    login would not change the answer; a row ends too, for
//                                    the server judged the request in a live session;
//   the code of a lost session       log in again at once (spaced as below): the code of a
//                                    session the server does not know, and the one a server
//                                    that restarted refuses the sessions before it with;
//   a code learnt as a refusal of    nothing at first; but when refusals keep coming (this one
//   a live session                   follows the refusal of another request with no answer in
//                                    between) the session is probed again, as the spacing
//                                    below lets it: a server that restarted may well use for a
//                                    dead session the code it once used for a business refusal;
//   any other refusal                probe the session with a heartbeat (spaced as below):
//                                    refused (or not readable), the session is lost: log in
//                                    again; answered,
//                                    the session lives and the code is learnt as above (until
//                                    a login is asked for); not answered, nothing. While the
//                                    session may live, a probe is no reason to keep the
//                                    operator waiting: when a page's exchange is refused while
//                                    presses wait, the refused read stays refused (its page
//                                    reads again) and the probe is queued as a page's timer
//                                    request (PostProbe), behind the presses; on its turn it
//                                    runs as above, and a lost session is logged in again
//                                    with nothing to repeat (RunQueuedProbe); but a refusal
//                                    of the operator's own exchange meanwhile runs it at once
//                                    (the press waits for it anyway, and is repeated after a
//                                    login).
//
// What was learnt thus never switches the renewal off: the codes a live session was refused
// with only cost the first refusals of a dead one, never the session.
//
// No storm, whatever the codes: a server may refuse every request of the sessions it hands out
// (an account without rights, a broken session store) while it still takes every login, and
// logins may fail and succeed by turns. One spacing rule holds the steps of the renewal back
// (RetryDue): a probe goes at most once per kRetryEvery, and so does a login again, unless a
// login again since cured its refusal (the request repeated after it was answered, AfterRepeat):
// a server that restarted twice gets its two logins at once. While refusals keep coming after
// steps that cure nothing, the console sends at most one probe and one login per kRetryEvery;
// the refused requests in between stay refused. A login the operator asks for (the settings
// page's, its retries after a failed login again included) forgets the codes learnt, but not
// the spacing: it cures nothing by itself.
//
// The spacing is the session's one login pacing: the settings page logs in again (after a
// failed login, its own or the renewal's) only when LoginDueIn says a login may go, and a login
// it sends while the spacing runs counts as the spacing's login (LoginSent). So while sessions
// are refused, the renewal and the page together send at most one login per kRetryEvery; with
// no spacing running (no step of the renewal cured nothing yet) the page's logins go at once,
// and its first login starts no spacing of its own.
//
// Only a session the console holds is renewed: while it is not logged in (a login failed, its
// own or the renewal's, or is not yet answered) a refused request is left refused, so that a
// read sent meanwhile adds no login of its own to the ones the settings page counts.
//
// A login again runs once for the refused request, which is then repeated with the new token
// and cookie; the UI hears of it as of any login (UI_CLOUD_LOGIN_IND), a failed one included
// (whatever the server answered it with), so that the settings page's retries take over. The
// login's own exchanges carry no renewer, so a login never starts another, and the heartbeat
// the UI asks for is itself the probe: only the code of a lost session renews it
// (ForHeartbeat); any other refusal of it ends the login as the heartbeat's rule says.
//
// All on the "CurlLib" thread but LoginAsked, which the UI thread calls.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "serverclient/httptransport.h"
#include "win32/clock.h"

class CUrlSysCtrl;

class CUrlSessionRenewal : public IUrlSessionRenewer {
public:
    using Clock = std::chrono::steady_clock;
    // The least time between two probes, and between two logins again, while refusals keep
    // coming (see above).
    static constexpr Clock::duration kRetryEvery = std::chrono::seconds(30);

    explicit CUrlSessionRenewal(CUrlSysCtrl* pSys);

    bool RenewAfter(size_t nRequest, const std::string& strReply, std::string& strToken,
                    std::string& strCookie) override;
    void AfterRepeat(const std::string& strReply) override;
    // The renewer of the heartbeat (see above).
    IUrlSessionRenewer* ForHeartbeat() { return &m_heartbeat; }
    // A login was asked for: the codes learnt are forgotten (the server may be another); the
    // spacing stays.
    void LoginAsked();
    // How long until a login may go under the spacing (zero: now). Any thread.
    Clock::duration LoginDueIn();
    // A login asked for goes now: while the spacing runs it counts as its login.
    void LoginSent();
    // The probe a page's refused exchange queued behind the operator's presses (see above), on
    // its turn: refused, the session is lost and logged in again; answered, nCode is learnt.
    void RunQueuedProbe(int nCode);
    // The clock the steps are spaced by (tests may set their own).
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

    enum class EmStep : uint8_t { probe, login };
    enum class EmProbe : uint8_t { alive, lost, unanswered };
    EmProbe ProbeSession();
    // The spacing rule (see above): a step of that kind may go now; if so, it is noted.
    bool RetryDue(EmStep emStep, Clock::time_point tNow);
    // A login again, if one is due now.
    bool LogInAgainIfDue(Clock::time_point tNow, std::string& strToken, std::string& strCookie);
    // The console holds a session.
    static bool MayRenew();
    // A refusal with a learnt code of request nRequest: whether refusals keep coming (it
    // follows the refusal of another request with no answer between).
    bool InARow(size_t nRequest);
    Clock::time_point Now();
    // Whether a probe was queued and has not run since; it has now (the caller runs it).
    bool TakeQueuedProbe();
    // A live session was refused with nCode (by nRequest, which starts a row).
    void Learn(int nCode, std::optional<size_t> nRequest);

    CUrlSysCtrl* m_pSys;  // not owned
    CHeartbeatRenewer m_heartbeat{*this};
    std::mutex m_lock;
    // Guarded by m_lock:
    std::set<int> m_setLearnt;  // codes a live session was refused with
    // The request last refused with a learnt code, while no reply since has been answered.
    std::optional<size_t> m_nRowRequest;
    // When the last probe and the last login again went, while none since cured its refusal.
    std::optional<Clock::time_point> m_atLastStep[2];
    // A probe was queued behind the presses and has not run yet (by its turn or by a refused
    // exchange of the operator's, which runs it at once).
    bool m_bProbeQueued = false;
    // The process's clock, the one the pages' timers run by (win32/clock.h): the pages wait for
    // LoginDueIn on it.
    std::function<Clock::time_point()> m_now = [] {
        return Clock::time_point(std::chrono::milliseconds(win32::GetClock().NowMs()));
    };
};
