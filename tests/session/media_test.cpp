// The media functions of the multipoint conference controller against the simulated terminal
// (tests/peers/simterminal.py with sim_media.py) over a real loopback node: every command as
// the terminal decodes it, every notice as the pages see it, saved layouts, polling, the
// video-mix list, the TV-wall plan, the far-end camera sources, the link break and what a
// peer may send. Each test's terminal listens on its own 127.0.22.<x> (20 to 59).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "protocol/xmlengine.h"
#include "tests/session/conf_test_util.h"

namespace {

using namespace conftest;
using namespace qvxev;

class MediaTest : public ConfTest {
protected:
    // The argument is the last octet: 20 gives 127.0.22.20. Two tests with the same number would
    // share an address.
    void Login22(int x) { LoginQuietAt("127.0.22." + std::to_string(x)); }
    // A conference of the own room (endpoint 1) and Room A, B, C (endpoints 2 to 4).
    void StartConference() {
        auto t = Zeroed<TWQDialParam>();
        t.bCreateConf = 1;
        t.emCallType = emWqCreate;
        std::strcpy(t.tConfInfo.achConfName, "Media");
        ASSERT_EQ(m_confIf->MakeCall(&t), 0);
        // A result of 0 from MakeCall does not yet mean that the rooms are known: the list is
        // checked only after the conference notice has been pumped.
        ASSERT_TRUE(PumpUntil([] { return UiCount(UI_CHAIR_CONF_INFO_NTY) == 1; }));
        ASSERT_EQ(Qem().GetConf().m_vecDovList.size(), 4u);
        // Forgets the messages of the conference start, so that the tests can count UI messages
        // from zero.
        g_ui.clear();
    }
    // True when no command of that event reached the terminal before the sentinel command
    // (which the caller has just sent).
    bool NoCmdBefore(uint16_t ev, uint16_t sentinel) {
        // The first read waits for the sentinel. If it does not come the answer is false, so a
        // dead link cannot pass for a command that was not sent.
        if (m_peer->ReadUntil("CMD " + std::to_string(sentinel) + " ", zel_test::kDeadlineMs)
                .empty())
            return false;
        // With a timeout of 0 this read does not wait: a command sent ahead of the sentinel must
        // have arrived by now.
        return m_peer->ReadUntil("CMD " + std::to_string(ev) + " ", 0).empty();
    }
};

// The text of a received command starts with the instance number and a space, then the body in
// hex. Expected texts put this in front; decoding cuts it off by its length.
const std::string kInstText = std::to_string(kInst) + " ";

// The alias is copied without a length check, so it must fit m_szEqpAlias with its terminator.
// Equal arguments give equal bytes, which the whole-record comparisons need.
TEqpInfo Eqp(uint8_t id, const char* alias) {
    auto t = Zeroed<TEqpInfo>();
    t.m_byEqpID = id;
    t.m_emEqpType = static_cast<EMEqpType>(2);
    std::strcpy(t.m_szEqpAlias, alias);
    return t;
}

// The index 5 comes back in the play indication that the TV-wall test reads; a change here must be
// made there too.
TWqPvkPlayReq PlayReq() {
    auto t = Zeroed<TWqPvkPlayReq>();
    t.m_emType = static_cast<EmViewEpType>(1);
    t.m_wConfID = 7;
    t.m_wDstID = 3;
    std::strcpy(t.m_achAlias, "Room B");
    t.m_wScreenNum = 2;
    t.m_wIndex = 5;
    t.m_bySubIndex = 1;
    t.m_bMxr = 1;
    return t;
}

// Builds a layout of 25 channels from the few that matter. A pair holds the channel's position,
// then its endpoint and screen index: {0, {3, 1}} puts endpoint 3 with screen index 1 on channel
// 0. Positions are not checked against the array.
TBrdMxrStyle Style(std::initializer_list<std::pair<int, TBrdMxrChnl>> chnls) {
    auto s = Zeroed<TBrdMxrStyle>();
    s.m_emMxrStyle = static_cast<EMMxrStyle>(5);
    s.m_wSpeakerIndx = 0;
    s.m_wDualIndx = 1;
    s.m_wChnlNum = 25;
    // 0xFFFF stands for no endpoint. This has to run before the named channels are set, or it
    // would wipe them.
    for (TBrdMxrChnl& c : s.m_atMxrChnl) c = {0xFFFF, 0};
    for (const auto& [at, c] : chnls) s.m_atMxrChnl[at] = c;
    return s;
}

// ---- commands ---------------------------------------------------------------------------

using MediaCmdRow = CmdRowOf<CQemConfCtrlIF>;

// Conference 7, endpoint 3. The far-end camera calls take no target of their own, so a test
// selects this one first and their expected bodies begin with it.
const TConfEpID kTarget{7, 3};

// Each row holds a name, the call, the event it must send and the expected body in hex. The same
// table serves a connected session, where the bodies are compared, and an object without a
// session, where the calls must fail. The calls capture their records by value, because the locals
// are gone when the rows run.
std::vector<MediaCmdRow> MediaCommandRows() {
    const int32_t pause = 1;
    auto poll = Zeroed<TWqPollListNtfy>();
    poll.m_wConfID = 7;
    poll.m_nFlag = 2;
    poll.m_wInterval = 30;
    poll.m_wTotalNum = 2;
    poll.m_wCurNum = 2;
    // The two ids agree with m_wCurNum and m_wTotalNum; the other places of the list stay zero and
    // are still part of the compared body.
    poll.m_awList[0] = 3;
    poll.m_awList[1] = 4;
    auto reserve = Zeroed<TRersvesEqpReq>();
    reserve.m_wConfID = 7;
    reserve.m_bRersves = 1;
    reserve.m_tEqp = Eqp(9, "Mixer 9");
    auto set = Zeroed<TSetMxrInfoReq>();
    set.m_wConfID = 7;
    set.m_tEqp = Eqp(9, "Mixer 9");
    set.m_tStyle = Style({{0, {3, 1}}});
    auto join = Zeroed<TWqConfEpInfo>();
    join.m_wConfID = 7;
    std::strcpy(join.m_tCallAddr.m_tAlias.m_abyAlias, "Guest");
    join.m_Index = 3;
    join.m_bPermit = 1;
    auto brd = Zeroed<TBrdMxrReq>();
    brd.m_wConfID = 7;
    brd.m_bBrd = 1;
    brd.m_tEqp = Eqp(9, "Mixer 9");
    const TWqPvkPlayReq play = PlayReq();
    TCloudViewEncryptKey key{};
    key.m_byIndex = 1;
    key.m_emComponent = static_cast<EmWqCodecComponent>(2);
    key.m_tKey.byLen = 4;
    // Only the first 4 key bytes are set, as byLen says. The rest are zero from the initialiser,
    // so the key record can be compared whole.
    std::memcpy(key.m_tKey.byKey, "\x5a\xa5\x5a\xa5", 4);
    key.m_tKey.emWQEncryptType = static_cast<EmWQEncryptType>(2);
    // A saved layout that is still empty: 25 channels without a room.
    Bytes emptyCfg;
    emptyCfg.u16(0xFFFF).zeros(2).raw(&set.m_tEqp, sizeof set.m_tEqp);
    // Style 0, no speaker, no second index and 25 channels. The bytes are 4 + 2 + 2 + 2 + 25 * 4 =
    // 110, and the two zeros after the loop pad the style to 112, a multiple of 4.
    emptyCfg.i32(0).u16(0xFFFF).u16(0xFFFF).u16(25);
    for (int i = 0; i < 25; ++i) emptyCfg.u16(0xFFFF).u16(0);
    emptyCfg.zeros(2);

    using Q = CQemConfCtrlIF;
    // Records sent whole keep their padding, while fields sent one by one have none. SetPvkVolume
    // needs 2 + 1 + 1 + 1 + 3 bytes so that its last integer starts at offset 8; SelectCloudView
    // is 1 + 4 + 4 = 9 bytes. A null pointer given to SuspendPoll is sent as 0, and CallMxrCfgReq
    // uses the event of SetBrdMxr.
    return {
        {"FeccChangeSrc", [](Q& q) { return q.FeccChangeSrc(2); }, ev_Zv_FeccChangeSrc_Cmd,
         RecHex(kTarget) + "02"},
        {"FeccCamPT",
         [](Q& q) { return q.FeccCamPT(static_cast<EmDirection>(2), static_cast<EmZvAction>(1)); },
         ev_Zv_FeccCamPT_Cmd, RecHex(kTarget) + Bytes().i32(2).i32(1).hex()},
        {"FeccCamZoom",
         [](Q& q) { return q.FeccCamZoom(static_cast<EmZoom>(1), static_cast<EmZvAction>(0)); },
         ev_Zv_FeccCamZoom_Cmd, RecHex(kTarget) + Bytes().i32(1).i32(0).hex()},
        {"FeccCamBackLight",
         [](Q& q) {
             return q.FeccCamBackLight(static_cast<EmPanCamBright>(3), static_cast<EmZvAction>(1));
         },
         ev_Zv_FeccCamBackLight_Cmd, RecHex(kTarget) + Bytes().i32(3).i32(1).hex()},
        {"FeccCamFocus",
         [](Q& q) { return q.FeccCamFocus(static_cast<EmFocus>(1), static_cast<EmZvAction>(1)); },
         ev_Zv_FeccCamFocus_Cmd, RecHex(kTarget) + Bytes().i32(1).i32(1).hex()},
        {"FeccCamAutoFocus", [](Q& q) { return q.FeccCamAutoFocus(); }, ev_Zv_FeccCamAutoFocus_Cmd,
         RecHex(kTarget)},
        {"SuspendPoll", [pause](Q& q) { return q.SuspendPoll(&pause); }, ev_Zv_Conf_SuspendPoll_Req,
         Bytes().i32(1).hex()},
        {"SuspendPollNull", [](Q& q) { return q.SuspendPoll(nullptr); }, ev_Zv_Conf_SuspendPoll_Req,
         Bytes().i32(0).hex()},
        {"UpdatePollList", [poll](Q& q) { return q.UpdatePollList(&poll); },
         ev_Zv_UpdateConfTurnlist_Nty, RecHex(poll)},
        {"ReserveBrdMxr", [reserve](Q& q) { return q.ReserveBrdMxr(reserve); },
         ev_Zv_RervesBrdMxr_Req, RecHex(reserve)},
        {"SetBrdMxr", [set](Q& q) { return q.SetBrdMxr(set); }, ev_Zv_SetBrdMxr_Req, RecHex(set)},
        {"ReplyJoinConf", [join](Q& q) { return q.ReplyJoinConf(join); }, ev_QalToZelJoinConf_Rsp,
         RecHex(join)},
        {"BroadcastMxr", [brd](Q& q) { return q.BroadcastMxr(brd); }, ev_Zv_BrdMxr_Req,
         RecHex(brd)},
        {"CallMxrCfgReq", [set](Q& q) { return q.CallMxrCfgReq(&set.m_tEqp); }, ev_Zv_SetBrdMxr_Req,
         emptyCfg.hex()},
        {"ChangePvkChanMode", [](Q& q) { return q.ChangePvkChanMode(5, 2); },
         ev_WqPvkChangeChanMode_Req, Bytes().u16(5).u8(2).zeros(1).hex()},
        {"SetPvkVolume", [](Q& q) { return q.SetPvkVolume(5, 60, 1); }, ev_WqDOV_QAL_PvkSetVol_Req,
         Bytes().u16(5).u8(0).zeros(1).u8(60).zeros(3).i32(1).hex()},
        {"StopPvkPlay", [play](Q& q) { return q.StopPvkPlay(&play); }, ev_WqDOV_QAL_PvkStopPlay_Req,
         RecHex(play)},
        {"StartPvkPlay", [play](Q& q) { return q.StartPvkPlay(&play); }, ev_WqDOV_QAL_PvkPlay_Req,
         RecHex(play)},
        {"SelectCloudView",
         [](Q& q) { return q.SelectCloudView(1, 1, static_cast<EmWqCodecComponent>(2)); },
         ev_ZvCloudView_Cmd, Bytes().u8(1).i32(1).i32(2).hex()},
        {"SetCloudViewEncryptKey", [key](Q& q) { return q.SetCloudViewEncryptKey(key); },
         ev_ZvCloudViewEncryptKey_Cmd,
         Bytes().u8(1).i32(2).raw(&key.m_tKey, sizeof key.m_tKey).hex()},
    };
}

TEST_F(MediaTest, EveryCommandReachesTheTerminalAsTheCatalogueCarriesIt) {
    Login22(20);
    // Must come before the rows: the camera commands take conference and endpoint from this
    // selection.
    ASSERT_EQ(m_qemIf->SelectFeccVidSrc(&kTarget), 0);  // the far-end camera's target
    TConfEpID target{};
    EXPECT_EQ(m_qemIf->GetFeccVidSrc(target), 0);
    EXPECT_EQ(target.m_wEpID, 3);
    ExpectEveryCommand(MediaCommandRows(), *m_qemIf);
}

TEST(MediaNoSession, EveryCommandAnswers27501AndLocalOperationsWork) {
    // The null session makes every row of the table end in the same error code, while the calls
    // below work on the object's own records and answer 0.
    CQemConfCtrl qem(nullptr);
    ExpectEveryCallAnswers(MediaCommandRows(), ZEL_ERR_NO_SESSION, qem);
    auto mix = Zeroed<TBrdMxrResNtfy>();
    EXPECT_EQ(qem.SaveMxrCfg(&mix), ZEL_ERR_NO_SESSION);
    EXPECT_EQ(qem.SelectFeccVidSrc(&kTarget), 0);
    EXPECT_EQ(qem.ClearCloudAVPort(), 0);
    // Neither value is that of a cleared record. An address still 1 after component 3 shows that
    // the output was left alone; 0 after component 2 shows that it was written.
    TCloudAVPort port{1, 2};
    EXPECT_EQ(qem.GetCloudAVPort(port, 3), 0);  // no such component: unchanged
    EXPECT_EQ(port.m_dwIP, 1u);
    EXPECT_EQ(qem.GetCloudAVPort(port, 2), 0);
    EXPECT_EQ(port.m_dwIP, 0u);
    TMxrCfgList cfg;
    EXPECT_EQ(qem.GetMxrMemberCfg(cfg), 0);
    // A layout never received is marked by 0xFFFF in its ids, not by 0.
    EXPECT_EQ(cfg.m_wConfID, 0xFFFF);
    EXPECT_EQ(cfg.m_wSpeakerIndx, 0xFFFF);
    TWqConfEpInfo join;
    EXPECT_EQ(qem.GetJoinConfReq(join), 0);
    EXPECT_EQ(join.m_wConfID, 0xFFFF);
    EXPECT_EQ(join.m_Index, 0xFFFF);
    EXPECT_EQ(qem.GetCurVidSrc().m_wEpID, 0xFFFF);
    // The last unit of the last packet kept: 14 packets of 4 units, so packet 13, unit 3. It shows
    // that the marking of empty units reaches the end of the plan.
    EXPECT_EQ(qem.GetPvkPlan()[13].m_atUnits[3].m_wIndex, 0xFFFF);
}

// A session whose posts fail with the code given.
struct CMediaFailingSession : CDovSession {
    // Stands in for the real sending: the media functions get m_code back, and nothing needs a
    // link. The argument is ignored.
    uint16_t PostMsg(bool) override { return m_code; }
    uint16_t m_code = 0;
};

TEST(MediaPostFailures, FeccChangeSrcAndStartPvkPlayReturnThePostsCode) {
    CMediaFailingSession session;
    CQemConfCtrlIF* qem = nullptr;
    ASSERT_EQ(session.GetQemConfCtrlIF(qem), 0);
    // Set only after the interface has been fetched, so that the fetch runs with code 0.
    session.m_code = 7;
    const TWqPvkPlayReq play = PlayReq();
    // The code 7 must come through as it is, not replaced by an error of the media functions.
    EXPECT_EQ(qem->FeccChangeSrc(1), 7);
    EXPECT_EQ(qem->StartPvkPlay(&play), 7);
    EXPECT_EQ(qem->StopPvkPlay(&play), 7);
    session.m_code = 0;
    // The same request succeeds once posts do, so an earlier failure leaves nothing behind that
    // blocks a play.
    EXPECT_EQ(qem->StartPvkPlay(&play), 0);
}

// ---- notices ----------------------------------------------------------------------------

struct MediaNoticeRow {
    const char* name;
    uint16_t wEvent;
    // The body of the notice as the terminal sends it, in hex.
    std::string hex;
    win32::UINT ui;  // 0: no UI message
    int64_t w;       // below 0: a pointer, checked by `after`
    int64_t l;
    // Runs after the notice was handled, for rows with a UI message. It is null where w and l
    // already say everything.
    std::function<void(CQemConfCtrl&, const UiMsg*)> after;
};

// The address is copied as four bytes in written order, so m_dwIP holds them as they lie in memory
// and tests compare it with another MediaPort. The RTCP port is the next one up: 7002 gives 7003.
TWQZvMediaTransPort MediaPort(uint8_t last, uint16_t port) {
    auto t = Zeroed<TWQZvMediaTransPort>();
    const uint8_t ip[4] = {127, 0, 22, last};
    std::memcpy(&t.m_tRtpPort.m_dwIP, ip, 4);
    t.m_tRtpPort.m_wPort = port;
    t.m_tRtcpPort.m_wPort = static_cast<uint16_t>(port + 1);
    return t;
}

std::vector<MediaNoticeRow> MediaNoticeRows() {
    auto sources = Zeroed<TVidSourceInfo>();
    sources.m_byNum = 2;
    // The alias goes into the second entry, so a reader that keeps only the first one is caught.
    std::strcpy(sources.m_atVidInfo[1].m_abyAlias, "Doc cam");
    // Compared whole below: zeroed in place, so that no copy leaves stack bytes in the padding.
    TWqPollListInd pollInd;
    // The fields are set after the memset, on the same object; the lambda later compares the hex
    // of all its bytes, padding included.
    std::memset(static_cast<void*>(&pollInd), 0, sizeof pollInd);
    pollInd.m_wConfID = 7;
    pollInd.m_nFlag = 3;
    pollInd.m_wRet = 1;
    pollInd.m_wCurRcvNum = 12;
    auto pollStat = Zeroed<TWqPollStat>();
    pollStat.m_wConfID = 7;
    pollStat.m_emStat = static_cast<EmPollStat>(2);
    auto reserve = Zeroed<TRersvesEqpRsp>();
    reserve.m_wConfID = 7;
    reserve.m_emRet = static_cast<EmRervesMxrRet>(3);
    reserve.m_tRersvesReq.m_bRersves = 1;
    auto setInd = Zeroed<TSetMxrInfoRsp>();
    setInd.m_emRet = static_cast<EmBrdMxrRet>(1);
    auto brdInd = Zeroed<TBrdMxrRsp>();
    auto sel = Zeroed<TWQSelViewNtfy>();
    sel.m_wConfID = 7;
    sel.m_wEpID = 1;
    // Screen, endpoint and destination all differ, so the check can tell which of them becomes the
    // selected view.
    sel.m_atSelView[0].m_wScreenIndx = 3;
    sel.m_atSelView[0].m_wEpID = 1;
    sel.m_atSelView[0].m_wDstID = 4;
    auto join = Zeroed<TWqConfEpInfo>();
    join.m_wConfID = 7;
    // Fills the alias to its last byte, with no terminator. The check below wants a string length
    // of 64, so the receiving side has to put the zero at byte 64 itself.
    std::memset(join.m_tCallAddr.m_tAlias.m_abyAlias, 'J', sizeof join.m_tCallAddr.m_tAlias);
    join.m_Index = 2;
    TWqPvkChanModeSetInfo mode;
    // Zeroed in place for the same reason as pollInd: the row compares the record's bytes whole.
    std::memset(static_cast<void*>(&mode), 0, sizeof mode);
    mode.m_wIndex = 5;
    mode.m_byMode = 2;
    auto vol = Zeroed<TWqPvkSetVolInfo>();
    vol.m_tInfo.m_wIndex = 5;
    vol.m_byVol = 40;
    auto base = Zeroed<TWqPvkBaseInfo>();
    base.m_wIndex = 6;
    base.m_bySubIndex = 1;
    // Gives an address the same signed 64-bit form as the message parameter it is compared with.
    const auto pointsAt = [](const void* p) {
        return static_cast<int64_t>(reinterpret_cast<uintptr_t>(p));
    };
    // The rows share one object and their order counts: AVPortInfoOtherIndex expects the port 7002
    // that the row before it stored. Where w or l is -1 the message carries a pointer, and the
    // row's function looks at what it points to.
    return {
        {"VideoInfo", ev_H323SendVideoInfo_Nty, RecHex(sources), UI_H323_VIDEO_SOURCE_NTY, -1, 0,
         [pointsAt](CQemConfCtrl& q, const UiMsg* u) {
             // The message carries the address of the object's own record, so a page reading it
             // later sees the state of that moment.
             EXPECT_EQ(static_cast<int64_t>(u->w), pointsAt(&q.GetCurVidSrc()));
             EXPECT_EQ(q.GetCurVidSrc().m_tVidSourceInfo.m_byNum, 2);
             EXPECT_STREQ(q.GetCurVidSrc().m_tVidSourceInfo.m_atVidInfo[1].m_abyAlias, "Doc cam");
         }},
        {"VideoFeccInfo", ev_H323SendVideoFeccInfo_Nty, Bytes().i32(1).u8(3).hex(),
         UI_H323_VIDEO_SOURCE_NTY, -1, 0,
         [](CQemConfCtrl& q, const UiMsg*) {
             EXPECT_EQ(q.GetCurVidSrc().m_wEpID, 0xFFFF);  // the target's
             EXPECT_EQ(q.GetCurVidSrc().m_bAllowFecc, 1);
             EXPECT_EQ(q.GetCurVidSrc().m_byVidno, 3);
         }},
        {"SuspendPollInd", ev_Zv_Conf_SuspendPoll_Ind, Bytes().i32(2).hex(), UI_POLL_PAUSE_IND, 2,
         0, nullptr},
        {"PollListInd", ev_Zv_UpdateConfTurnlist_Ind, RecHex(pollInd), UI_POLL_LIST_IND, 0, -1,
         [sent = RecHex(pollInd)](CQemConfCtrl&, const UiMsg* u) {
             // The record is read through the message after the notice was handled, so it has to
             // outlive the handling.
             const auto* p = reinterpret_cast<const TWqPollListInd*>(u->l);
             EXPECT_EQ(RecHex(*p), sent);
         }},
        {"PollStatus", ev_ZvPollStatus_Nty, RecHex(pollStat), UI_POLL_STATUS_NTY, 0, 0,
         [](CQemConfCtrl& q, const UiMsg*) {
             TWqPollStat s;
             EXPECT_EQ(q.GetPollStat(s), 0);
             EXPECT_EQ(s.m_wConfID, 7);
             EXPECT_EQ(s.m_emStat, 2);
         }},
        {"ReserveInd", ev_Zv_RervesBrdMxr_Ind, RecHex(reserve), UI_RESERVE_BRD_MXR_IND, 1, 3,
         nullptr},
        {"SetBrdMxrInd", ev_Zv_SetBrdMxr_Ind, RecHex(setInd), 0, 0, 0, nullptr},
        {"BrdMxrInd", ev_Zv_BrdMxr_Ind, RecHex(brdInd), 0, 0, 0, nullptr},
        {"JoinConfReq", ev_QalToZelJoinConf_Req, RecHex(join), UI_JOIN_CONF_REQ_CHAIR, 0, 0,
         [](CQemConfCtrl& q, const UiMsg*) {
             TWqConfEpInfo t;
             EXPECT_EQ(q.GetJoinConfReq(t), 0);
             EXPECT_EQ(t.m_Index, 2);
             EXPECT_EQ(std::strlen(t.m_tCallAddr.m_tAlias.m_abyAlias), 64u);  // terminated
         }},
        {"PvkChangeModeInd", ev_WqPvkChangeChanMode_Ind, RecHex(mode) + Bytes().i32(1).hex(),
         UI_PVK_CHANGE_MODE_IND, -1, -1,
         [sent = RecHex(mode)](CQemConfCtrl&, const UiMsg* u) {
             // The body is the record followed by a 32-bit result. The page gets them as two
             // pointers, the record in w and the result in l.
             EXPECT_EQ(RecHex(*reinterpret_cast<const TWqPvkChanModeSetInfo*>(u->w)), sent);
             EXPECT_EQ(*reinterpret_cast<const int32_t*>(u->l), 1);
         }},
        {"PvkSetVolInd", ev_WqQAL_DOV_PvkSetVol_Ind, RecHex(vol) + Bytes().i32(2).hex(),
         UI_PVK_VOLUME_IND, -1, -1,
         [](CQemConfCtrl&, const UiMsg* u) {
             EXPECT_EQ(reinterpret_cast<const TWqPvkSetVolInfo*>(u->w)->m_byVol, 40);
             EXPECT_EQ(*reinterpret_cast<const int32_t*>(u->l), 2);
         }},
        {"PvkStopPlayInd", ev_WqQAL_DOV_PvkStopPlay_Ind, RecHex(base) + Bytes().u16(9).hex(),
         UI_PVK_STOP_PLAY_IND, -1, -1,
         [](CQemConfCtrl&, const UiMsg* u) {
             // The value after the record is 16 bits wide in this notice, unlike the 32-bit one of
             // the play indication, so l must be read as uint16_t.
             EXPECT_EQ(reinterpret_cast<const TWqPvkBaseInfo*>(u->w)->m_wIndex, 6);
             EXPECT_EQ(*reinterpret_cast<const uint16_t*>(u->l), 9);
         }},
        {"PvkPlayInd", ev_WqQAL_DOV_PvkPlay_Ind, RecHex(base) + Bytes().i32(4).hex(),
         UI_PVK_PLAY_IND, -1, -1,
         [](CQemConfCtrl&, const UiMsg* u) {
             EXPECT_EQ(reinterpret_cast<const TWqPvkBaseInfo*>(u->w)->m_bySubIndex, 1);
             EXPECT_EQ(*reinterpret_cast<const int32_t*>(u->l), 4);
         }},
        {"AVPortInfo", ev_ZvAVPortInfo_Nty, Bytes().u8(1).i32(2).hex() + RecHex(MediaPort(9, 7002)),
         UI_CLOUD_SEL_VIEW_IP_PORT_NTY, 1, 0,
         [](CQemConfCtrl& q, const UiMsg*) {
             TCloudAVPort p{};
             EXPECT_EQ(q.GetCloudAVPort(p, 1), 0);
             // The RTP port of the pair is the one kept for the component; the RTCP port 7003
             // would fail the next check.
             EXPECT_EQ(p.m_dwIP, MediaPort(9, 7002).m_tRtpPort.m_dwIP);
             EXPECT_EQ(p.m_dwPort, 7002u);
         }},
        {"AVPortInfoOtherIndex", ev_ZvAVPortInfo_Nty,
         Bytes().u8(5).i32(0).hex() + RecHex(MediaPort(8, 9000)), UI_CLOUD_SEL_VIEW_IP_PORT_NTY, 5,
         0,
         [](CQemConfCtrl& q, const UiMsg*) {
             TCloudAVPort p{};
             EXPECT_EQ(q.GetCloudAVPort(p, 1), 0);
             EXPECT_EQ(p.m_dwPort, 7002u);  // unchanged
         }},
        {"CloudViewNty", ev_ZvCloudView_Nty, Bytes().u8(2).i32(1).hex(),
         UI_CLOUD_SEL_VIEW_LOGIN_STATE_NTY, 2, 1, nullptr},
        {"CloudViewInd", ev_ZvCloudView_Ind, Bytes().u8(0).i32(0).hex(),
         UI_CLOUD_SEL_VIEW_STATE_NTY, 0, 0, nullptr},
        {"SelViewNtfy", ev_QAL_ZEL_ByDOV_SelView_Ntfy, RecHex(sel), UI_ITEM_SEL_VIEW_NTY, 0, 0,
         [](CQemConfCtrl& q, const UiMsg*) {
             TWQSelViewNtfy t;
             EXPECT_EQ(q.GetSelViewNtfy(t), 0);
             EXPECT_EQ(t.m_atSelView[0].m_wDstID, 4);
             // The conference takes the destination 4 as its selected view, not the endpoint 1
             // that does the viewing.
             EXPECT_EQ(q.GetConf().m_wSelViewEpID, 4);
         }},
    };
}

TEST_F(MediaTest, EveryNoticeReachesThePagesAndTheGetters) {
    Login22(21);
    ExpectEveryNotice(MediaNoticeRows(), [this](const MediaNoticeRow& row, const UiMsg* u) {
        // A row without a UI message has nothing to hand on, so its function must not run.
        if (row.ui != 0 && row.after) row.after(Qem(), u);
    });
}

// ---- saved layouts ----------------------------------------------------------------------

// One page of a layout as the terminal decodes it.
std::string LayoutPage(uint16_t flag, uint16_t epNum, int32_t first,
                       std::vector<std::pair<uint16_t, std::string>> entries) {
    Bytes b;
    // The five 16-bit values after the style take 10 bytes; two zeros bring the first-page flag to
    // a multiple of 4. The constants 5, 25, 0 and 1 are those that Style sets.
    b.u16(7).zeros(2).i32(5).u16(flag).u16(25).u16(epNum).u16(0).u16(1).zeros(2).i32(first);
    // A page has room for 8 entries and is sent whole, even when epNum is 1. Entries not given
    // become screen 0 with no name.
    entries.resize(8, {0, ""});
    for (const auto& [scr, alias] : entries) {
        b.u16(scr).zeros(2);
        // A channel without a name is zero throughout, its type too. A named one has type 2, 65
        // bytes of text and 3 of padding: 4 + 65 + 3 = 72, the same length.
        if (alias.empty())
            b.zeros(72);
        else
            b.i32(2).text(alias, 65).zeros(3);
    }
    return b.hex();
}

TBrdMxrResNtfy Mix() {
    TBrdMxrResNtfy mix;
    // The channels are chosen by page: 0 and 1 fall on the first, 8 starts the second, 16 to 23
    // leave the third empty, and 24 is the only entry of the fourth. Endpoint 9 is not among the
    // rooms 1 to 4, so its entry goes out empty, without its screen index 2.
    mix.m_wConfID = 7;
    // Room A on channel 0, an endpoint no longer listed on 1, Room B on 8, Room C on 24.
    mix.m_tMxrStyle = Style({{0, {2, 1}}, {1, {9, 2}}, {8, {3, 2}}, {24, {4, 0}}});
    return mix;
}

TEST_F(MediaTest, ALayoutIsSavedInPagesOf8_8_8And1) {
    Login22(22);
    StartConference();
    const TBrdMxrResNtfy mix = Mix();
    ASSERT_EQ(m_qemIf->SaveMxrCfg(&mix), 0);
    // The first page carries flag 0xFFFF because the terminal has not given one yet; the later
    // pages repeat the 77 from its answer.
    const std::string first = kInstText + LayoutPage(0xFFFF, 8, 1, {{1, "Room A"}});
    EXPECT_EQ(NextCmd(ev_Zv_SaveMxrCfg_Cmd), first);
    // The terminal answers success with its flag 77: the three other pages follow at once.
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_SAVE_MXR_CFG_IND) == 1; }));
    EXPECT_EQ(UiLast(UI_SAVE_MXR_CFG_IND)->w, 1u);
    // The second parameter counts the channels sent up to then: 8 after the first page, 25 once
    // the other three have gone.
    EXPECT_EQ(UiLast(UI_SAVE_MXR_CFG_IND)->l, 8);
    // Room B is channel 8 of the layout but entry 0 of this page. The last page says 1 entry,
    // since 8 + 8 + 8 + 1 = 25.
    EXPECT_EQ(NextCmd(ev_Zv_SaveMxrCfg_Cmd), kInstText + LayoutPage(77, 8, 0, {{2, "Room B"}}));
    EXPECT_EQ(NextCmd(ev_Zv_SaveMxrCfg_Cmd), kInstText + LayoutPage(77, 8, 0, {}));
    EXPECT_EQ(NextCmd(ev_Zv_SaveMxrCfg_Cmd), kInstText + LayoutPage(77, 1, 0, {{0, "Room C"}}));
    // A second indication sends nothing more.
    Notice(ev_ZvSaveMxrCfg_Ind, Bytes().u16(7).u16(77).i32(1).hex());
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_SAVE_MXR_CFG_IND) == 2; }));
    EXPECT_EQ(UiLast(UI_SAVE_MXR_CFG_IND)->l, 25);
    // A harmless command as sentinel: once it has arrived, a further page would have arrived
    // before it.
    ASSERT_EQ(m_qemIf->FeccCamAutoFocus(), 0);
    EXPECT_TRUE(NoCmdBefore(ev_Zv_SaveMxrCfg_Cmd, ev_Zv_FeccCamAutoFocus_Cmd));
}

TEST_F(MediaTest, AFailedSaveStopsAfterTheFirstPage) {
    Login22(23);
    StartConference();
    // Makes the terminal answer the save with failure. It has to be set before the save, because
    // the answer follows the first page.
    PeerCmd("media-save-fail on");
    const TBrdMxrResNtfy mix = Mix();
    ASSERT_EQ(m_qemIf->SaveMxrCfg(&mix), 0);
    // Takes the first page off the received commands, so that the sentinel check below looks only
    // for a second one.
    EXPECT_NE(NextCmd(ev_Zv_SaveMxrCfg_Cmd), "(none)");
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_SAVE_MXR_CFG_IND) == 1; }));
    // 0 in w reports the failure; a saved layout reports 1.
    EXPECT_EQ(UiLast(UI_SAVE_MXR_CFG_IND)->w, 0u);
    ASSERT_EQ(m_qemIf->FeccCamAutoFocus(), 0);
    EXPECT_TRUE(NoCmdBefore(ev_Zv_SaveMxrCfg_Cmd, ev_Zv_FeccCamAutoFocus_Cmd));
}

TEST_F(MediaTest, APushedLayoutIsKeptAndRecalledWithTheRoomsEndpoints) {
    Login22(24);
    StartConference();
    PeerCmd("media-push-layout 6");  // channels 0..5 name Board, Room A, B, C, Board, Room A
    Settle();
    TMxrCfgList cfg;
    ASSERT_EQ(m_qemIf->GetMxrMemberCfg(cfg), 0);
    EXPECT_EQ(cfg.m_wConfID, 7);
    EXPECT_EQ(cfg.m_emStyle, 5);
    EXPECT_STREQ(cfg.m_atChnl[1].m_tEpAlias.m_abyAlias, "Room A");
    EXPECT_EQ(cfg.m_atChnl[1].m_wScrIndx, 1);
    // Channel 6 is the first one past the six that were pushed.
    EXPECT_STREQ(cfg.m_atChnl[6].m_tEpAlias.m_abyAlias, "");
    // Recalled on mixer 9: aliases become the rooms' endpoints, unnamed channels none.
    const TEqpInfo eqp = Eqp(9, "Mixer 9");
    ASSERT_EQ(m_qemIf->CallMxrCfgReq(&eqp), 0);
    const std::string cmd = NextCmd(ev_Zv_SetBrdMxr_Req);
    // What follows the instance prefix is the body in hex, turned back into bytes so that single
    // fields can be checked.
    const std::string body = FromHexString(cmd.substr(kInstText.size()));
    // Must stop the test on a wrong length: the copy below reads a whole TSetMxrInfoReq from these
    // bytes.
    ASSERT_EQ(body.size(), sizeof(TSetMxrInfoReq));
    TSetMxrInfoReq req;
    std::memcpy(&req, body.data(), sizeof req);
    EXPECT_EQ(req.m_wConfID, 7);
    EXPECT_EQ(req.m_tEqp.m_byEqpID, 9);
    EXPECT_EQ(req.m_tStyle.m_wChnlNum, 25);
    // Board is the own room, endpoint 1; Room A, B and C are 2, 3 and 4. The six names start over
    // after four, so channels 4 and 5 are 1 and 2 again.
    const uint16_t eps[6] = {1, 2, 3, 4, 1, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(req.m_tStyle.m_atMxrChnl[i].m_wEpID, eps[i]) << i;
    EXPECT_EQ(req.m_tStyle.m_atMxrChnl[5].m_wScrIndx, 2);
    EXPECT_EQ(req.m_tStyle.m_atMxrChnl[6].m_wEpID, 0xFFFF);
    EXPECT_EQ(req.m_tStyle.m_atMxrChnl[6].m_wScrIndx, 0);
}

// A pushed page of the terminal.
std::string PushedPage(int32_t first, uint16_t epNum, const char* alias) {
    // Every entry of the record gets the alias, whatever epNum says. A test can so tell how many
    // entries were taken from how far the alias reaches.
    auto p = Zeroed<TWqMxrMemberCfg>();
    p.m_wConfID = 7;
    p.m_emStyle = static_cast<EMMxrStyle>(3);
    p.m_wTotalNum = 25;
    p.m_wEpNum = epNum;
    p.m_bFirst = first;
    for (TWQMxrCfgChnl& c : p.m_atEpList) std::strcpy(c.m_tEpAlias.m_abyAlias, alias);
    return RecHex(p);
}

TEST_F(MediaTest, PushedPagesBeyond25EntriesAreDroppedAndAFirstPageRestarts) {
    Login22(25);
    // Pages claim 200 entries: each walks only the 8 its record holds.
    for (int i = 0; i < 3; ++i) Notice(ev_Zv_SaveMxrCfg_Cmd, PushedPage(i == 0, 200, "P"));
    Notice(ev_Zv_SaveMxrCfg_Cmd, PushedPage(0, 1, "Q"));  // entry 25
    Notice(ev_Zv_SaveMxrCfg_Cmd, PushedPage(0, 1, "R"));  // entry 26: the page is dropped
    Settle();
    TMxrCfgList cfg;
    EXPECT_EQ(m_qemIf->GetMxrMemberCfg(cfg), 0);
    EXPECT_STREQ(cfg.m_atChnl[23].m_tEpAlias.m_abyAlias, "P");
    // The page with R would be entry 26, one more than the layout holds, so Q stays the last
    // channel.
    EXPECT_STREQ(cfg.m_atChnl[24].m_tEpAlias.m_abyAlias, "Q");
    EXPECT_EQ(cfg.m_emStyle, 3);
    Notice(ev_Zv_SaveMxrCfg_Cmd, PushedPage(1, 2, "S"));
    Settle();
    EXPECT_EQ(m_qemIf->GetMxrMemberCfg(cfg), 0);
    EXPECT_STREQ(cfg.m_atChnl[1].m_tEpAlias.m_abyAlias, "S");
    // The new first page says 2 entries. Channel 2 is empty, although the page carries an S there
    // and a P was kept before: the old layout is cleared and the count is obeyed.
    EXPECT_STREQ(cfg.m_atChnl[2].m_tEpAlias.m_abyAlias, "");
}

// ---- polling ----------------------------------------------------------------------------

std::string PollPage(int32_t flag, uint16_t total, std::vector<uint16_t> ids,
                     uint16_t curNum = 0xFFFF) {
    // Without curNum the page states the number of its ids. A value given there is stated instead,
    // whatever the list holds, which lets a test claim 300 ids in a page of 64.
    auto p = Zeroed<TWqPollListNtfy>();
    p.m_wConfID = 7;
    p.m_nFlag = flag;
    p.m_wInterval = 20;
    p.m_wTotalNum = total;
    p.m_wCurNum = curNum != 0xFFFF ? curNum : static_cast<uint16_t>(ids.size());
    // Copies no more than the 64 ids that the page has room for.
    for (size_t i = 0; i < ids.size() && i < 64; ++i) p.m_awList[i] = ids[i];
    return RecHex(p);
}

TEST_F(MediaTest, PollPagesCompleteAtTheirTotalAndAChangedFlagRestarts) {
    Login22(26);
    Notice(ev_Zv_UpdateConfTurnlist_Nty, PollPage(1, 4, {1, 2}));
    Notice(ev_Zv_UpdateConfTurnlist_Nty, PollPage(2, 4, {5, 6}));  // another list: restart
    Settle();
    // No list is complete: the first page brought 2 of 4 ids, and the second, with another flag,
    // threw those away and brought 2 of its own 4.
    EXPECT_EQ(UiCount(UI_POLL_LIST_NTY), 0u);
    Notice(ev_Zv_UpdateConfTurnlist_Nty, PollPage(2, 4, {7, 8}));
    Settle();
    ASSERT_EQ(UiCount(UI_POLL_LIST_NTY), 1u);
    // The message carries the interval of the page in w.
    EXPECT_EQ(UiLast(UI_POLL_LIST_NTY)->w, 20u);
    std::vector<uint16_t> list;
    EXPECT_EQ(m_qemIf->GetPollList(list), 0);
    EXPECT_EQ(list, (std::vector<uint16_t>{5, 6, 7, 8}));
    // A complete list is replaced by the next page.
    Notice(ev_Zv_UpdateConfTurnlist_Nty, PollPage(2, 3, {9}));
    Settle();
    EXPECT_EQ(m_qemIf->GetPollList(list), 0);
    // The total of this page is 3, so the getter returns a list still being gathered, here with 1
    // id.
    EXPECT_EQ(list, (std::vector<uint16_t>{9}));
}

TEST_F(MediaTest, PollPagesOvershootingTheTotalCompleteAndNeverGrowPastIt) {
    Login22(27);
    // m_wCurNum 300 walks 64 ids; the total 70 stops the second page after 6.
    std::vector<uint16_t> ids(64);
    // Ids 1 to 64, so that a position in the joined list tells which page and place an id came
    // from.
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<uint16_t>(i + 1);
    Notice(ev_Zv_UpdateConfTurnlist_Nty, PollPage(1, 70, ids, 300));
    Notice(ev_Zv_UpdateConfTurnlist_Nty, PollPage(1, 70, ids, 64));
    Settle();
    // After the first page 64 of 70 ids are there and nothing is told; the second completes the
    // list.
    EXPECT_EQ(UiCount(UI_POLL_LIST_NTY), 1u);
    std::vector<uint16_t> list;
    EXPECT_EQ(m_qemIf->GetPollList(list), 0);
    ASSERT_EQ(list.size(), 70u);
    // Position 69 is the sixth id of the second page, because the first page fills 0 to 63. Its
    // value is 6.
    EXPECT_EQ(list[69], 6);
    // The simulated terminal's own turn list: 130 ids in pages of 64.
    PeerCmd("media-poll 130 4 15");
    // The checks on the list follow this status message at once, so the terminal has to send its
    // pages before it. 130 ids make pages of 64, 64 and 2.
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_POLL_STATUS_NTY) == 1; }));
    EXPECT_EQ(m_qemIf->GetPollList(list), 0);
    EXPECT_EQ(list.size(), 130u);
    EXPECT_EQ(UiLast(UI_POLL_LIST_NTY)->w, 15u);
}

// ---- video-mix list ---------------------------------------------------------------------

std::string MixNotice(uint16_t num, int32_t opr, uint8_t eqp, const char* alias, int32_t stat = 2) {
    // The operation is 0 to add, 1 to delete and 2 to update. The record is filled even when num
    // is 0, so a reader that ignores the count would act on it.
    auto a = Zeroed<TBrdMxrResArray>();
    a.m_wNum = num;
    a.m_atMxrNtfy.m_wConfID = 7;
    a.m_atMxrNtfy.m_emStat = static_cast<EmBrdMxrStat>(stat);
    a.m_atMxrNtfy.m_tEqpInfo = Eqp(eqp, alias);
    a.m_atMxrNtfy.m_emOpr = static_cast<EmWqOprType>(opr);
    return RecHex(a);
}

TEST_F(MediaTest, TheVideoMixListFollowsAddUpdateAndDelete) {
    Login22(28);
    struct Step {
        std::string hex;
        std::vector<std::pair<uint8_t, int32_t>> list;  // equipment id, state
        win32::WPARAM w;
        win32::LPARAM l;
    };
    // The steps work on one list, each on the result of the one before, so their order matters. An
    // update of the unlisted mixer 5 adds it, and a delete finds mixer 9 by its id with no alias.
    // The last notice counts 0 records: the list stays as it is and the message says 0, 0 even
    // though the record names mixer 4.
    const Step steps[] = {
        {MixNotice(1, 0, 9, "Mixer 9"), {{9, 2}}, 9, 0},
        {MixNotice(1, 0, 4, "Mixer 4", 1), {{9, 2}, {4, 1}}, 4, 0},
        // An add for a listed mixer with an empty alias changes nothing, but is told.
        {MixNotice(1, 0, 9, "", 1), {{9, 2}, {4, 1}}, 9, 0},
        {MixNotice(1, 0, 9, "Mixer 9b", 3), {{9, 3}, {4, 1}}, 9, 0},
        {MixNotice(1, 2, 4, "Mixer 4", 3), {{9, 3}, {4, 3}}, 4, 2},
        {MixNotice(1, 2, 5, "Mixer 5"), {{9, 3}, {4, 3}, {5, 2}}, 5, 2},
        {MixNotice(1, 1, 9, ""), {{4, 3}, {5, 2}}, 9, 1},
        {MixNotice(0, 1, 4, ""), {{4, 3}, {5, 2}}, 0, 0},
    };
    for (const Step& s : steps) {
        // Cleared for each step, so that exactly one message per notice can be required.
        g_ui.clear();
        Notice(ev_Zv_BrdMxr_Ntfy, s.hex);
        Settle();
        ASSERT_EQ(UiCount(UI_BRD_MXR_NTY), 1u);
        EXPECT_EQ(UiLast(UI_BRD_MXR_NTY)->w, s.w);
        EXPECT_EQ(UiLast(UI_BRD_MXR_NTY)->l, s.l);
        const auto& list = m_qemIf->GetBrdMxrList();
        // Stops the test on a wrong length, since the loop below reads both lists at the same
        // index.
        ASSERT_EQ(list.size(), s.list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].m_tEqpInfo.m_byEqpID, s.list[i].first);
            EXPECT_EQ(list[i].m_emStat, s.list[i].second);
        }
    }
    // The terminal's own changes: reserving mixer 9 adds it.
    auto reserve = Zeroed<TRersvesEqpReq>();
    reserve.m_wConfID = 7;
    reserve.m_bRersves = 1;
    reserve.m_tEqp = Eqp(9, "Mixer 9");
    ASSERT_EQ(m_qemIf->ReserveBrdMxr(reserve), 0);
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_RESERVE_BRD_MXR_IND) == 1; }));
    // Mixers 4 and 5 are left from the steps, so the reserved one makes 3. The list is waited for
    // on its own, because the indication does not have to come after the list notice.
    ASSERT_TRUE(PumpUntil([this] { return m_qemIf->GetBrdMxrList().size() == 3; }));
}

// ---- TV wall ----------------------------------------------------------------------------

TEST_F(MediaTest, ATvWallPlanIsCompleteAfterItsPacketsOf4Units) {
    Login22(29);
    // 9 units take packets of 4, 4 and 1; 8 units take two. The shorter plan runs second, so the
    // third packet of the longer one has to be emptied.
    for (int units : {9, 8}) {
        SCOPED_TRACE(units);
        g_ui.clear();
        PeerCmd("media-pvk-plan " + std::to_string(units));
        Settle();
        ASSERT_EQ(UiCount(UI_PVK_PLAN_NTY), 1u);
        // The message points at the plan kept in the object.
        EXPECT_EQ(UiLast(UI_PVK_PLAN_NTY)->w, reinterpret_cast<win32::WPARAM>(Qem().GetPvkPlan()));
        EXPECT_EQ(Qem().GetPvkPackNum(), units == 9 ? 3u : 2u);
        const TWqPvkPlanPackData* plan = Qem().GetPvkPlan();
        // Packet 1, unit 3 is number 1 * 4 + 3 = 7.
        EXPECT_STREQ(plan[1].m_atUnits[3].m_achAlias, "Decoder 7");
        // The packets the plan does not fill are empty.
        EXPECT_EQ(plan[units == 9 ? 3 : 2].m_atUnits[0].m_wIndex, 0xFFFF);
    }
    // 16 packets: the first 14 are kept, the plan is complete at the 16th.
    g_ui.clear();
    PeerCmd("media-pvk-plan 64");
    Settle();
    EXPECT_EQ(UiCount(UI_PVK_PLAN_NTY), 1u);
    // This is the number of packets in the plan, 64 / 4 = 16, not of those kept. It must not be
    // used as the bound of the array from GetPvkPlan.
    EXPECT_EQ(Qem().GetPvkPackNum(), 16u);
    // The last unit kept is number 13 * 4 + 3 = 55; units 56 to 63 are dropped.
    EXPECT_EQ(Qem().GetPvkPlan()[13].m_atUnits[3].m_wIndex, 55);
    // Plays and stops are answered through the UI with copies.
    const TWqPvkPlayReq play = PlayReq();
    ASSERT_EQ(m_qemIf->StartPvkPlay(&play), 0);
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_PVK_PLAY_IND) == 1; }));
    // The index is the 5 that PlayReq put into the request.
    EXPECT_EQ(reinterpret_cast<const TWqPvkBaseInfo*>(UiLast(UI_PVK_PLAY_IND)->w)->m_wIndex, 5);
}

// ---- far-end camera sources -------------------------------------------------------------

std::string FeccPage(int32_t opr, uint16_t num, std::vector<std::pair<uint16_t, uint8_t>> eps) {
    // num is what the page claims, eps what it holds: up to 3 pairs of endpoint and number of
    // sources. The two may differ, and only the first source gets a name, even if the number says
    // 11.
    auto p = Zeroed<TConfVidFeccInfo>();
    p.m_emOpr = static_cast<EmWqOprType>(opr);
    p.m_wConfID = 7;
    p.m_wNum = num;
    for (size_t i = 0; i < eps.size() && i < 3; ++i) {
        p.m_atVidFeccList[i].m_wEpID = eps[i].first;
        p.m_atVidFeccList[i].m_bAllowFecc = 1;
        p.m_atVidFeccList[i].m_tVidSourceInfo.m_byNum = eps[i].second;
        std::strcpy(p.m_atVidFeccList[i].m_tVidSourceInfo.m_atVidInfo[0].m_abyAlias, "Main");
    }
    return RecHex(p);
}

// A page of conference rooms joining (ordinary rooms, online).
std::string JoinPage(std::vector<uint16_t> eps) {
    auto p = Zeroed<TConfDovInfo>();
    p.m_emOpr = static_cast<EmWqOprType>(0);
    p.m_wConfID = 7;
    // The count is taken from the argument while the loop stops at 3, so callers pass no more than
    // 3 rooms.
    p.m_wNum = static_cast<uint16_t>(eps.size());
    for (size_t i = 0; i < eps.size() && i < 3; ++i) {
        p.m_tConfDovList[i].m_wEpID = eps[i];
        p.m_tConfDovList[i].m_emEpType = static_cast<EmWQEndpointType>(1);
        p.m_tConfDovList[i].m_bOnline = 1;
        std::snprintf(p.m_tConfDovList[i].m_achRoomName, 65, "Room %u", eps[i]);
    }
    return RecHex(p);
}

TEST_F(MediaTest, FarEndCameraSourcesFollowTheTargetAndRefuseOversizedEntries) {
    Login22(30);
    StartConference();
    PeerCmd("media-sources 2");
    ASSERT_TRUE(PumpUntil([this] { return Qem().GetFeccSrcList().size() == 3; }));
    const TConfEpID roomB{7, 3};
    g_ui.clear();
    // The message is counted directly after the call with no pumping between, so the selection has
    // to tell the pages before it returns.
    ASSERT_EQ(m_qemIf->SelectFeccVidSrc(&roomB), 0);
    ASSERT_EQ(UiCount(UI_H323_VIDEO_SOURCE_NTY), 1u);
    EXPECT_EQ(Qem().GetCurVidSrc().m_wEpID, 3);
    EXPECT_EQ(Qem().GetCurVidSrc().m_tVidSourceInfo.m_byNum, 2);
    // An update of the target's entry is told; an entry with 11 sources is not added, one
    // with 10 is; a count past the page's 3 entries walks 3.
    g_ui.clear();
    // The rooms must be in the conference before their sources come, because sources of other
    // endpoints are not kept.
    Notice(ev_ZvConfEpList_Nty, JoinPage({20, 21}));  // rooms 20 and 21 join
    // Claims 9 entries with 3 in the page. Endpoint 3 goes from 2 sources to 4, room 20 is refused
    // for its 11, and room 21 is added with 10.
    Notice(ev_SendFeccVidSrcInfo_Ind, FeccPage(2, 9, {{3, 4}, {20, 11}, {21, 10}}));
    Settle();
    EXPECT_EQ(UiCount(UI_H323_VIDEO_SOURCE_NTY), 1u);
    EXPECT_EQ(Qem().GetCurVidSrc().m_tVidSourceInfo.m_byNum, 4);
    ASSERT_EQ(Qem().GetFeccSrcList().size(), 4u);
    // The list had 3 entries, so room 21 at place 3 shows that room 20 took no place before it.
    EXPECT_EQ(Qem().GetFeccSrcList()[3].m_wEpID, 21);
    // The point-to-point source notice: at most 10 sources are kept.
    auto many = Zeroed<TVidSourceInfo>();
    many.m_byNum = 200;
    Notice(ev_H323SendVideoInfo_Nty, RecHex(many));
    Settle();
    // The claimed 200 sources are cut to 10, the number a source record holds.
    EXPECT_EQ(Qem().GetCurVidSrc().m_tVidSourceInfo.m_byNum, 10);
    // A point-to-point notice also empties the list of conference sources.
    EXPECT_TRUE(Qem().GetFeccSrcList().empty());
}

// Source notices naming endpoints that are no rooms of the conference (a peer may name every
// 16-bit id): none is kept, so the list never outgrows the room list. A room that joins gets
// its sources; one that leaves takes them along.
TEST_F(MediaTest, FarEndCameraSourcesKeepOnlyRoomsOfTheConference) {
    LoginQuietAt("127.0.176.2");
    StartConference();
    PeerCmd("media-sources 2");
    ASSERT_TRUE(PumpUntil([this] { return Qem().GetFeccSrcList().size() == 3; }));
    // 300 notices of 3 endpoints each name the ids 100 to 999, none of them in the conference. The
    // last page starts at 997.
    for (uint16_t ep = 100; ep < 1000; ep += 3)
        Notice(ev_SendFeccVidSrcInfo_Nty, FeccPage(2, 3,
                                                   {{ep, 1},
                                                    {static_cast<uint16_t>(ep + 1), 1},
                                                    {static_cast<uint16_t>(ep + 2), 1}}));
    Settle();
    EXPECT_EQ(Qem().GetFeccSrcList().size(), 3u);
    // The join goes first; in the other order the sources of room 50 would be dropped like those
    // above.
    Notice(ev_ZvConfEpList_Nty, JoinPage({50}));
    Notice(ev_SendFeccVidSrcInfo_Nty, FeccPage(2, 1, {{50, 2}}));
    Settle();
    ASSERT_EQ(Qem().GetFeccSrcList().size(), 4u);
    EXPECT_EQ(Qem().GetFeccSrcList()[3].m_wEpID, 50);
    auto left = Zeroed<TConfDovInfo>();
    // Operation 1 takes the room out of the conference. No source notice is sent, so the entry has
    // to go with the room.
    left.m_emOpr = static_cast<EmWqOprType>(1);
    left.m_wConfID = 7;
    left.m_wNum = 1;
    left.m_tConfDovList[0].m_wEpID = 50;
    Notice(ev_ZvConfEpList_Nty, RecHex(left));
    Settle();
    EXPECT_EQ(Qem().GetFeccSrcList().size(), 3u);
}

TEST_F(MediaTest, SelectingNoEndpointInAPointToPointCallClearsTheSourceAndTells) {
    Login22(31);
    auto call = Zeroed<TWQDialParam>();
    call.emCallType = emWqInvite;
    std::strcpy(call.tCalledAddr.achAlias, "Far room");
    ASSERT_EQ(m_confIf->MakeCall(&call), 0);
    // Call type 1 marks the point-to-point call. Without this wait the selection below could still
    // run without a call.
    ASSERT_TRUE(PumpUntil([this] { return Qem().GetConf().m_emCallType == 1; }));
    auto sources = Zeroed<TVidSourceInfo>();
    sources.m_byNum = 3;
    Notice(ev_H323SendVideoInfo_Nty, RecHex(sources));
    // The body is a 32-bit permission followed by the number of the source in one byte, so there
    // are three values for the selection to clear.
    Notice(ev_H323SendVideoFeccInfo_Nty, Bytes().i32(1).u8(2).hex());
    Settle();
    ASSERT_EQ(Qem().GetCurVidSrc().m_tVidSourceInfo.m_byNum, 3);
    g_ui.clear();
    const TConfEpID none{0xFFFF, 0xFFFF};
    EXPECT_EQ(m_qemIf->SelectFeccVidSrc(&none), 0);
    // The message has to be there when the call returns, since nothing is pumped after it.
    EXPECT_EQ(UiCount(UI_H323_VIDEO_SOURCE_NTY), 1u);
    EXPECT_EQ(Qem().GetCurVidSrc().m_tVidSourceInfo.m_byNum, 0);
    EXPECT_EQ(Qem().GetCurVidSrc().m_bAllowFecc, 0);
    EXPECT_EQ(Qem().GetCurVidSrc().m_byVidno, 0);
}

// ---- conference end and link break ------------------------------------------------------

TEST_F(MediaTest, TheConferenceEndAndTheLinkBreakClearTheMediaRecords) {
    Login22(32);
    StartConference();
    // Fills the records one after another, so that the checks below find something to clear. A
    // record left empty here would pass them without being cleared.
    PeerCmd("media-sources 1");
    PeerCmd("media-push-layout 4");
    PeerCmd("media-pvk-plan 5");
    PeerCmd("media-join Guest");
    PeerCmd("media-poll 3");
    Notice(ev_Zv_BrdMxr_Ntfy, MixNotice(1, 0, 9, "Mixer 9"));
    Notice(ev_ZvAVPortInfo_Nty, Bytes().u8(0).i32(0).hex() + RecHex(MediaPort(9, 7000)));
    Settle();
    ASSERT_FALSE(Qem().GetFeccSrcList().empty());
    ASSERT_EQ(m_qemIf->GetBrdMxrList().size(), 1u);
    // The call ends: sources, mixers and the layout's channels go.
    ASSERT_EQ(m_confIf->HangUp(), 0);
    ASSERT_TRUE(PumpUntil([this] { return Qem().GetConf().m_vecDovList.empty(); }));
    EXPECT_TRUE(Qem().GetFeccSrcList().empty());
    EXPECT_TRUE(m_qemIf->GetBrdMxrList().empty());
    TMxrCfgList cfg;
    EXPECT_EQ(m_qemIf->GetMxrMemberCfg(cfg), 0);
    EXPECT_EQ(cfg.m_emStyle, 0);
    EXPECT_STREQ(cfg.m_atChnl[0].m_tEpAlias.m_abyAlias, "");
    EXPECT_EQ(cfg.m_wConfID, 7);  // kept until the link breaks
    // The link breaks: everything but the current source and the cloud view's addresses.
    const TConfEpID target{7, 2};
    // Selected after the hang-up, so that the break has a target to clear.
    EXPECT_EQ(m_qemIf->SelectFeccVidSrc(&target), 0);
    PeerCmd("close");
    // The 5 units came in 2 packets. The count falling to 0 is the sign that the break has been
    // handled, and the checks below rely on it.
    ASSERT_TRUE(PumpUntil([this] { return Qem().GetPvkPackNum() == 0; }));
    TConfEpID t{};
    EXPECT_EQ(m_qemIf->GetFeccVidSrc(t), 0);
    EXPECT_EQ(t.m_wEpID, 0xFFFF);
    std::vector<uint16_t> list;
    EXPECT_EQ(m_qemIf->GetPollList(list), 0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(m_qemIf->GetMxrMemberCfg(cfg), 0);
    EXPECT_EQ(cfg.m_wConfID, 0xFFFF);
    TWqConfEpInfo join;
    EXPECT_EQ(m_qemIf->GetJoinConfReq(join), 0);
    EXPECT_EQ(join.m_wConfID, 0xFFFF);
    EXPECT_STREQ(join.m_tCallAddr.m_tAlias.m_abyAlias, "");
    // After the break the units are zero, not marked with 0xFFFF like the empty units of a
    // received plan. A reader must go by the packet count, as index 0 does not say that a unit is
    // empty.
    EXPECT_EQ(Qem().GetPvkPlan()[0].m_atUnits[0].m_wIndex, 0);  // zero bytes
    TCloudAVPort port{};
    EXPECT_EQ(m_qemIf->GetCloudAVPort(port, 0), 0);
    // The port stored for component 0 before the hang-up is still there after both stages.
    EXPECT_EQ(port.m_dwPort, 7000u);
}

// ---- the cloud-view key -----------------------------------------------------------------

TEST_F(MediaTest, TheCloudViewKeyReachesNoTraceAndNoDebugCopy) {
    // The debug copies go to the working folder: a folder of this test's own.
    const std::filesystem::path before = std::filesystem::current_path();
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("media_xml_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    // Trace and debug copies are both turned on before the key is sent. Left off, they could not
    // contain the key and the test would prove nothing.
    CMsgPrint::GetInstance()->StartPrint();
    CMsgPrint::GetInstance()->SetPrintLevel(255);
    xmlsaveon();
    xmlsave(ev_ZvCloudViewEncryptKey_Cmd, 1, 1);
    // Drops earlier output, so that the searches below see only what this test wrote.
    bextest::ClearOutput();
    Login22(33);
    TCloudViewEncryptKey key{};
    key.m_byIndex = 1;
    key.m_tKey.byLen = 8;
    // Printable characters, so the key would show as plain text if a trace copied its bytes. All 8
    // bytes are used, with no terminator.
    std::memcpy(key.m_tKey.byKey, "K3yS3cr3", 8);
    ASSERT_EQ(m_qemIf->SetCloudViewEncryptKey(key), 0);
    // The terminal got the key.
    const std::string sent = NextCmd(ev_ZvCloudViewEncryptKey_Cmd);
    // The masking must not touch the command itself: the terminal still has to receive the full
    // key.
    EXPECT_NE(sent.find(ToHex("K3yS3cr3", 8)), std::string::npos);
    // Waits for the trace of this command. The length may be shown, and its line proves that the
    // trace ran, without which a missing key would mean little.
    EXPECT_TRUE(
        PumpUntil([] { return bextest::Output().find("KeyLen : 8") != std::string::npos; }));
    // Both switches act beyond this test, so they are turned back off before the output is
    // examined.
    CMsgPrint::GetInstance()->StopPrint();
    xmlsaveoff();
    xmlsave(ev_ZvCloudViewEncryptKey_Cmd, 0, 0);
    const std::string out = bextest::Output();
    // Looks for the key as plain text; the next check looks for it as numbers.
    EXPECT_EQ(out.find("K3yS3cr3"), std::string::npos);
    // The key's first byte ('K', 75) as the XML text would carry it.
    EXPECT_EQ(out.find("\"75\""), std::string::npos);
    const std::filesystem::path copy =
        dir / (std::to_string(ev_ZvCloudViewEncryptKey_Cmd) + ".xml");
    std::ifstream in(copy);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The stars show that the copy was written and the key masked in it. A file that does not
    // exist would read as empty text and fail here, not pass the check after it.
    EXPECT_NE(text.find("***"), std::string::npos) << copy;
    EXPECT_EQ(text.find("\"75\""), std::string::npos);
    // The old folder has to be current again before the removal, or the process would be left in a
    // folder that is gone.
    std::filesystem::current_path(before);
    std::filesystem::remove_all(dir);
}

}  // namespace
