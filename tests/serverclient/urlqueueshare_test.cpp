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
           std::to_string(f.dFirstRoundS) + " s" + Ages(f);
}

// Slower than one press per two answers: each press is at the server after at most the exchange
// in flight and one timer exchange (it finds no command ahead), and each answered mute's row
// is read again after at most one further exchange. Each press costs two exchanges of every
// three and a third (the mute and its row's re-read): the lists grow at most about two and a
// half times as old as with nobody pressing, whose rounds the sources no longer lengthen.
TEST(UrlQueueShareTest, APressEveryTenSecondsIsSentAfterAtMostTwoExchanges) {
    TSimCase c;
    c.dPressS = 10;
    const TSimFigures f = CQueueSim(c).Run();
    ASSERT_EQ(f.pressWaitS.size(), 12u) << Figures(f);
    EXPECT_LE(TSimFigures::Most(f.pressWaitS), 2 * c.dAnswerS) << Figures(f);
    EXPECT_LE(TSimFigures::Mean(f.pressWaitS), 6.0) << Figures(f);
    ASSERT_EQ(f.answerShownS.size(), 12u) << Figures(f);
    EXPECT_LE(TSimFigures::Most(f.answerShownS), c.dAnswerS) << Figures(f);
    EXPECT_LT(f.StalestMultiple(), 2.5) << Figures(f);
}

// Faster than the server: every press is answered (the waiting mute takes the later presses of
// its switch), the commands get at least two of every five exchanges while they wait, no list
// grows
// older than about twice its age with nobody pressing, and the row shows the last answer of
// each run of presses one exchange after it (one re-read a run, not one a press).
TEST(UrlQueueShareTest, APressEveryTwoSecondsKeepsTheListsUnderAboutTwiceTheirPeriod) {
    TSimCase c;
    c.dPressS = 2;
    const TSimFigures f = CQueueSim(c).Run();
    ASSERT_EQ(f.pressWaitS.size(), 60u) << Figures(f);
    EXPECT_LE(TSimFigures::Mean(f.pressWaitS), 90.0) << Figures(f);
    EXPECT_LE(TSimFigures::Most(f.pressWaitS), 4 * c.dAnswerS) << Figures(f);
    // Two of every five exchanges at least: the timer lane gets three for every two commands
    // that answer presses made while they waited.
    EXPECT_GE(3 * f.nCommandTurns, 2 * f.nOtherTurns) << Figures(f);
    EXPECT_GT(f.nCommandTurns, 0);
    EXPECT_LE(TSimFigures::Mean(f.pressWaitS), 4.8) << Figures(f);
    // A round is eleven reads against the heartbeat and the commands beside it: about twice,
    // not more.
    EXPECT_LE(f.StalestMultiple(), 2.2) << Figures(f);
    EXPECT_EQ(f.quietAgeS.size(), urlqueuesim::SimRoundReads().size());
    EXPECT_LE(TSimFigures::Most(f.answerShownS), c.dAnswerS) << Figures(f);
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
