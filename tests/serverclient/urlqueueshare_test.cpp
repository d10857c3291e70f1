// The request queue's share of the exchanges between the operator's presses and the pages'
// timer reads, played on a virtual clock (urlqueue_sim.h) against a server that answers every
// request in 3 s, beside the conference panel's rounds.
#include <gtest/gtest.h>

#include <string>

#include "tests/serverclient/urlqueue_sim.h"

namespace urlqueueshare {
namespace {

using urlqueuesim::CQueueSim;
using urlqueuesim::TSimCase;
using urlqueuesim::TSimFigures;

// Each list's most age with nobody pressing and while the operator works.
std::string Ages(const TSimFigures& f) {
    std::string out;
    for (const auto& [ev, quiet] : f.quietAgeS) {
        const auto busy = f.busyAgeS.find(ev);
        out += "; list " + std::to_string(ev) + " " + std::to_string(quiet) + " s / " +
               std::to_string(busy != f.busyAgeS.end() ? busy->second : 0) + " s";
    }
    return out;
}

std::string Figures(const TSimFigures& f) {
    return "press wait mean " + std::to_string(TSimFigures::Mean(f.pressWaitS)) + " s, most " +
           std::to_string(TSimFigures::Most(f.pressWaitS)) + " s; stalest list " +
           std::to_string(f.StalestMultiple()) + " x its period; answer shown after at most " +
           std::to_string(TSimFigures::Most(f.answerShownS)) + " s; first round " +
           std::to_string(f.dFirstRoundS) + " s; rounds while pressing " +
           std::to_string(f.nRoundsPressing) + "; caught up after " + std::to_string(f.dCaughtUpS) +
           " s" + Ages(f);
}

// Slower than one press per two answers: each press is at the server after at most the exchange
// in flight (the operator first), and each answered mute's row is read with the pages' next
// reads of the list, a few exchanges later. Each press costs one exchange of every three and a
// third: the lists grow less than twice as old as with nobody pressing.
TEST(UrlQueueShareTest, APressEveryTenSecondsIsSentAfterAtMostTheExchangeInFlight) {
    TSimCase c;
    c.dPressS = 10;
    const TSimFigures f = CQueueSim(c).Run();
    ASSERT_EQ(f.pressWaitS.size(), 12u) << Figures(f);
    EXPECT_LE(TSimFigures::Most(f.pressWaitS), c.dAnswerS) << Figures(f);
    EXPECT_LE(TSimFigures::Mean(f.pressWaitS), 2.0) << Figures(f);
    ASSERT_FALSE(f.answerShownS.empty()) << Figures(f);
    EXPECT_LE(TSimFigures::Most(f.answerShownS), 5 * c.dAnswerS) << Figures(f);
    EXPECT_LT(f.StalestMultiple(), 2.0) << Figures(f);
}

// Faster than the server: every press is answered (the waiting mute takes the later presses of
// its switch), the commands get two of every three exchanges while they wait, no list grows
// older than about three times its age with nobody pressing, and the row shows the last answer
// of each run of presses with the pages' next reads of the list (one re-read a run).
TEST(UrlQueueShareTest, APressEveryTwoSecondsKeepsTheListsUnderAboutThreeTimesTheirPeriod) {
    TSimCase c;
    c.dPressS = 2;
    const TSimFigures f = CQueueSim(c).Run();
    ASSERT_EQ(f.pressWaitS.size(), 60u) << Figures(f);
    EXPECT_LE(TSimFigures::Mean(f.pressWaitS), 90.0) << Figures(f);
    EXPECT_LE(TSimFigures::Most(f.pressWaitS), 4 * c.dAnswerS) << Figures(f);
    // Two of every three exchanges: the timer lane has every third while commands wait.
    EXPECT_GE(f.nCommandTurns, 2 * f.nOtherTurns) << Figures(f);
    EXPECT_GT(f.nOtherTurns, 0) << Figures(f);
    EXPECT_LE(TSimFigures::Mean(f.pressWaitS), 2.5) << Figures(f);
    // A round is eleven reads, the heartbeat and the sources' turn in a third of the exchanges:
    // about three times, not more.
    EXPECT_LE(f.StalestMultiple(), 3.5) << Figures(f);
    EXPECT_EQ(f.quietAgeS.size(), urlqueuesim::SimRoundReads().size());
    EXPECT_LE(TSimFigures::Most(f.answerShownS), 8 * c.dAnswerS) << Figures(f);
}

// Presses on four rooms in turn every 4.6 s (no press repeats the one waiting): each is at the
// server after at most the exchange in flight, so answered within 7 s and 5 s on the mean; the
// pages' rounds get what the presses leave, their lists stay about three times as old as with
// nobody pressing at most, and once the operator stops every list is read again within the round
// in progress and the next one.
TEST(UrlQueueShareTest, PressesOnFourRoomsInTurnAreEachAnsweredWithinSevenSeconds) {
    TSimCase c;
    c.dPressS = 4.6;
    c.nRooms = 4;
    const TSimFigures f = CQueueSim(c).Run();
    ASSERT_EQ(f.pressWaitS.size(), 27u) << Figures(f);
    EXPECT_LE(TSimFigures::Most(f.pressWaitS) + c.dAnswerS, 7.0) << Figures(f);
    EXPECT_LE(TSimFigures::Mean(f.pressWaitS) + c.dAnswerS, 5.0) << Figures(f);
    EXPECT_LE(f.StalestMultiple(), 3.5) << Figures(f);
    EXPECT_GE(f.nRoundsPressing, 1) << Figures(f);
    const double quiet = f.quietAgeS.at(ev_Url_GetConfInfo);
    ASSERT_GE(f.dCaughtUpS, 0) << Figures(f);
    EXPECT_LE(f.dCaughtUpS, 2.5 * quiet) << Figures(f);
}

// A server that never answers: every exchange ends at the client's 5-second time-out. A lone
// press goes after the exchange in flight and at most one timer exchange.
TEST(UrlQueueShareTest, ALoneCommandAgainstASilentServerIsSentWithinTenSeconds) {
    TSimCase c;
    c.dAnswerS = 5;
    c.bAnswers = false;
    c.dPressS = 37;  // far apart, and at another moment of the rounds each time
    c.dPressingS = 600;
    const TSimFigures f = CQueueSim(c).Run();
    ASSERT_EQ(f.pressWaitS.size(), 17u) << Figures(f);
    EXPECT_LE(TSimFigures::Most(f.pressWaitS), 2 * c.dAnswerS) << Figures(f);
}

// Entering a conference of 192 rooms on a server that answers in 3 s: the endpoint list asks for
// every room's sources, and asks again at every list that differs (here every one, the worst
// case); the round's other lists are all read within 60 s of entering, and each is read again
// within one round's time however many sources wait.
TEST(UrlQueueShareTest, ABigConferencesSourcesNeverHoldTheRoundBack) {
    TSimCase c;
    c.nTerminals = 192;
    c.dQuietS = 600;
    c.dPressingS = 0;
    const TSimFigures f = CQueueSim(c).Run();
    ASSERT_GE(f.dFirstRoundS, 0) << Figures(f);
    EXPECT_LE(f.dFirstRoundS, 60.0) << Figures(f);
    ASSERT_EQ(f.quietAgeS.size(), urlqueuesim::SimRoundReads().size()) << Figures(f);
    const double round = c.dAnswerS * static_cast<double>(urlqueuesim::SimRoundReads().size());
    for (const auto& [ev, age] : f.quietAgeS)
        EXPECT_LE(age, round + 3 * c.dAnswerS) << "list " << ev << ": " << Figures(f);
}

}  // namespace
}  // namespace urlqueueshare
