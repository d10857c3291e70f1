// The conference controller's frame: every request operation's event and body as the
// "CurlLib" thread receives it, the body limit, and the caches' edge cases.
#include "serverclient/urlconfctrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "serverclient/urlevents.h"
#include "tests/serverclient/serverclient_test_util.h"

namespace {

// The raw bytes of a record, used to build expected bodies. It suits plain records without
// pointers, and these should start zeroed with {}, because unused bytes behind a short text are
// compared as well.
template <class T>
std::string RecordBytes(const T& v) {
    return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

// Copies at most one byte less than each field holds into a zeroed record, so the text stays
// terminated and the rest of the field is zero, as the byte comparisons need.
TUrlConfMtId UrlconfctrlIds(const char* conf, const char* mt) {
    TUrlConfMtId id{};
    std::strncpy(id.achConfId, conf, sizeof id.achConfId - 1);
    std::strncpy(id.achMtId, mt, sizeof id.achMtId - 1);
    return id;
}

// A member in a list body takes a fixed 49 bytes: up to 48 characters, then zeros. The length is
// passed to the string explicitly, otherwise it would end at the first zero.
std::string Member(const char* id) {
    char buf[49] = {};
    std::strncpy(buf, id, sizeof buf - 1);
    return std::string(buf, sizeof buf);
}

// Exposes the caches of the frame for the edge cases.
class CTestConfCtrl : public CUrlConfCtrl {
public:
    using CUrlConfCtrl::CUrlConfCtrl;
    using CUrlConfCtrl::IsSameReply;
    using CUrlConfCtrl::KeepReply;
    using CUrlConfCtrl::ReplyCompareForm;
    // Sets the cached chairman without a server reply; SetConfChairMan compares its argument with
    // this value.
    void SetChairMan(const char* mt) { std::strcpy(m_pConf->tChairMan.achMtId, mt); }
    void AddStartConf(const TUrlConfInfo& c) { m_vecStartConf.push_back(c); }
    void AddOrderConf(const TUrlConfInfo& c) { m_vecOrderConf.push_back(c); }
    // Any value but 0 would do: it lets a test see that clearing the data puts the recorder back
    // to 0.
    void SetRecorder() { m_pConf->tRecorder.wState = 1; }
};

// Puts recorders in place of the controller's handlers, so that a test sees what was posted and
// from which thread it was handled, without a request going out to a server.
class ConfFrameTest : public urltest::SessionTest {
protected:
    // The session is opened before the loop, which works on the handlers that its controller has
    // registered by then.
    void SetUp() override {
        SessionTest::SetUp();
        Open();
        // Every handler replaced by a recorder of event, body and thread.
        for (uint16_t ev = 0; ev < URL_EVENT_COUNT; ++ev) {
            // Ids without a handler stay without one. A recorder for them would make an event
            // posted to an unhandled id look correct.
            if (!m_conf->HasHandler(ev)) continue;
            m_conf->RegisterHandler(ev, [this](CMessage* m) {
                // The recorder runs on the receiving thread while the test reads m_seen on its
                // own, hence the lock on both sides.
                std::lock_guard<std::mutex> g(m_lock);
                // The body is copied by its length, since records contain zero bytes, and while
                // the handler still has the message. A message without content is stored as an
                // empty string.
                m_seen.push_back(
                    {m->event, std::this_thread::get_id(),
                     m->content != nullptr
                         ? std::string(reinterpret_cast<const char*>(m->content), m->length)
                         : std::string()});
            });
        }
    }
    struct TSeen {
        uint16_t event;
        std::thread::id thread;
        std::string body;
    };
    // Waits for at least n messages, then hands over all that have arrived and empties the store,
    // so the next call starts from nothing. The result can be longer than n, which lets a caller
    // notice surplus messages, or shorter after a time-out, which also fails the test.
    std::vector<TSeen> WaitSeen(size_t n) {
        EXPECT_TRUE(bextest::WaitUntil(
            [&] {
                // Taken anew for each look and released in between; held across the whole wait it
                // would block the recorder that the wait depends on.
                std::lock_guard<std::mutex> g(m_lock);
                return m_seen.size() >= n;
            },
            zel_test::kDeadlineMs));
        std::lock_guard<std::mutex> g(m_lock);
        std::vector<TSeen> out = m_seen;
        m_seen.clear();
        return out;
    }

    // Guards m_seen, which is written by the handler thread and read by the test thread.
    std::mutex m_lock;
    std::vector<TSeen> m_seen;
};

// Uses a new controller, because the handlers of the session's one have been replaced. The 43 ids
// are those that the table of the next test posts, one for each operation, so a new operation
// changes the number here and adds a row there.
TEST_F(ConfFrameTest, FortyThreeHandlersAndNoneForTheUnpostedIds) {
    CUrlConfCtrl ctrl(m_session);
    int n = 0;
    for (uint16_t ev = 0; ev < URL_EVENT_COUNT; ++ev) n += ctrl.HasHandler(ev) ? 1 : 0;
    EXPECT_EQ(n, 43);
    for (uint16_t ev : {0, 1, 10, 19, 22, 32, 39, 42}) EXPECT_FALSE(ctrl.HasHandler(ev)) << ev;
}

// Calls the operations one by one and compares the event and the body byte for byte. The body is
// the layout the handler has to take apart again, so a changed field width or order shows here
// first.
TEST_F(ConfFrameTest, EachOperationPostsItsEventAndBodyToCurlLib) {
    const TUrlConfMtId id = UrlconfctrlIds("conf-1", "mt-7");
    TUrlConfIdText text{};
    std::strcpy(text.achConfId, "conf-1");
    TUrlSelView sel{};
    std::strcpy(sel.achSrcMtId, "s");
    TUrlMonitorReq mon{};
    mon.wDstPort = 5000;
    TUrlMonitorId monId{};
    monId.wDstPort = 6000;
    TUrlMxrInfo mxr{};
    mxr.nLayout = 4;
    TUrlMixInfo mix{};
    mix.wMode = 2;
    TUrlRecordParam rec{};
    std::strcpy(rec.achVideoName, "v");
    TUrlJoinMt join{};
    std::strcpy(join.achAccount, "acc");
    // The width of a trailing number is part of the layout and differs by operation: the 1 of
    // HangUpMts takes two bytes, that of SelViewMid, MtsQuiet or ConfDual four, and the 9 of
    // EndMonitor a single one.
    auto u16 = [](uint16_t v) { return RecordBytes(v); };
    auto u32 = [](uint32_t v) { return RecordBytes(v); };
    // A member list is a 16-bit count followed by 49 bytes for each entry, here 2 + 2 * 49 = 100
    // bytes.
    const std::string members = u16(2) + Member("a") + Member("b");
    const struct {
        const char* name;
        std::function<uint16_t()> call;
        // Written as plain numbers in the table and not by the ev_ names, so that a shift in the
        // numbering makes the test fail.
        uint16_t event;
        std::string body;
    } cases[] = {
        {"GetOrderConfList", [&] { return m_conf->GetOrderConfList(); }, 2, ""},
        {"GetStartConfList", [&] { return m_conf->GetStartConfList(); }, 3, ""},
        {"EndConf", [&] { return m_conf->EndConf(&id); }, 20, RecordBytes(id)},
        {"JoinConf", [&] { return m_conf->JoinConf({join}); }, 7, RecordBytes(join)},
        {"LeaveConf", [&] { return m_conf->LeaveConf({id}); }, 8, RecordBytes(id)},
        {"GetConfInfo", [&] { return m_conf->GetConfInfo(id); }, 4, RecordBytes(id)},
        {"SetConfChairMan", [&] { return m_conf->SetConfChairMan(id); }, 6, RecordBytes(id)},
        {"GetConfChairMan", [&] { return m_conf->GetConfChairMan(text); }, 5, RecordBytes(text)},
        {"HangUpMts", [&] { return m_conf->HangUpMts({id}, 1); }, 9, RecordBytes(id) + u16(1)},
        {"GetConfMts", [&] { return m_conf->GetConfMts(id); }, 21, RecordBytes(id)},
        {"GetConfMtsVideos", [&] { return m_conf->GetConfMtsVideos(id); }, 23, RecordBytes(id)},
        {"SetConfMtsVideos", [&] { return m_conf->SetConfMtsVideos(id, 3); }, 24,
         RecordBytes(id) + u16(3)},
        {"GetConfInspections", [&] { return m_conf->GetConfInspections(id); }, 25, RecordBytes(id)},
        {"GetConfMonitors", [&] { return m_conf->GetConfMonitors(id); }, 26, RecordBytes(id)},
        {"GetConfMtMxrs", [&] { return m_conf->GetConfMtMxrs(id); }, 38, RecordBytes(id)},
        {"SelViewMid", [&] { return m_conf->SelViewMid(sel, 1); }, 27, RecordBytes(sel) + u32(1)},
        {"StartMonitor", [&] { return m_conf->StartMonitor(mon); }, 28, RecordBytes(mon)},
        {"EndMonitor", [&] { return m_conf->EndMonitor(monId, 9); }, 29,
         RecordBytes(monId) + std::string(1, '\x09')},
        {"ReqKeyFrame", [&] { return m_conf->ReqKeyFrame(monId); }, 30, RecordBytes(monId)},
        {"MonitorHeartBeat", [&] { return m_conf->MonitorHeartBeat(id); }, 31, RecordBytes(id)},
        {"MtsQuiet", [&] { return m_conf->MtsQuiet(id, 1); }, 33, RecordBytes(id) + u32(1)},
        {"MtsMute", [&] { return m_conf->MtsMute(id, 0); }, 34, RecordBytes(id) + u32(0)},
        {"GetConfSpeaker", [&] { return m_conf->GetConfSpeaker(text); }, 35, RecordBytes(text)},
        {"SetConfSpeaker", [&] { return m_conf->SetConfSpeaker(id); }, 36, RecordBytes(id)},
        {"GetConfPoll", [&] { return m_conf->GetConfPoll(id); }, 43, RecordBytes(id)},
        {"ConfDual", [&] { return m_conf->ConfDual(id, 1); }, 37, RecordBytes(id) + u32(1)},
        {"StartConfPoll",
         [&] {
             // Behind the id come three 16-bit numbers in call order, 11, 0 and 30, and then the
             // member list. The body limit test relies on the same layout to find the count.
             return m_conf->StartConfPoll(id, 11, 0, 30, {"a", "b"});
         },
         44, RecordBytes(id) + u16(11) + u16(0) + u16(30) + members},
        {"ChangeConfPoll", [&] { return m_conf->ChangeConfPoll(id, 2, 11); }, 45,
         RecordBytes(id) + u16(2) + u16(11)},
        {"StartConfMxrs", [&] { return m_conf->StartConfMxrs(id, mxr); }, 46,
         RecordBytes(id) + RecordBytes(mxr)},
        {"ChangeConfMxrs", [&] { return m_conf->ChangeConfMxrs(id, mxr); }, 47,
         RecordBytes(id) + RecordBytes(mxr)},
        {"EndConfMxrs", [&] { return m_conf->EndConfMxrs(id); }, 48, RecordBytes(id)},
        {"GetConfVideoList", [&] { return m_conf->GetConfVideoList(id); }, 49, RecordBytes(id)},
        {"GetConfVideoInfo", [&] { return m_conf->GetConfVideoInfo(id); }, 50, RecordBytes(id)},
        {"ChangeConfVideoInfo", [&] { return m_conf->ChangeConfVideoInfo(id, 1, 2); }, 51,
         RecordBytes(id) + u16(1) + u16(2)},
        {"StartConfVideo", [&] { return m_conf->StartConfVideo(id, rec); }, 52,
         RecordBytes(id) + RecordBytes(rec)},
        {"StopConfVideo", [&] { return m_conf->StopConfVideo(id, 1); }, 53,
         RecordBytes(id) + u16(1)},
        {"GetConfMixInfo", [&] { return m_conf->GetConfMixInfo(id); }, 54, RecordBytes(id)},
        {"StartConfMix", [&] { return m_conf->StartConfMix(id, mix); }, 55,
         RecordBytes(id) + RecordBytes(mix)},
        {"EndConfMix", [&] { return m_conf->EndConfMix(id); }, 56, RecordBytes(id)},
        {"AddConfMixMembers",
         [&] {
             return m_conf->AddConfMixMembers(id, {"a", "b"});
         },
         57, RecordBytes(id) + members},
        {"DelConfMixMembers",
         [&] {
             // Same body as for adding members; only the event, 58 instead of 57, tells the two
             // apart.
             return m_conf->DelConfMixMembers(id, {"a", "b"});
         },
         58, RecordBytes(id) + members},
        {"GetConfVadInfo", [&] { return m_conf->GetConfVadInfo(id); }, 59, RecordBytes(id)},
        {"ChangeConfVadInfo", [&] { return m_conf->ChangeConfVadInfo(id, 1, 5); }, 60,
         RecordBytes(id) + u16(1) + u16(5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.call(), 0);
        // Waiting before the next call keeps the messages of two operations apart; the size check
        // then shows that a call posts exactly one.
        auto seen = WaitSeen(1);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].event, c.event);
        EXPECT_EQ(seen[0].body, c.body);
        // The handler must not run on the caller's thread, or a slow server would hold up the
        // caller.
        EXPECT_NE(seen[0].thread, std::this_thread::get_id());
    }
}

// Covers both ways a body can grow too large: a member list is cut to the entries that fit, and a
// single record is dropped as a whole. The post still returns 0 in both cases.
TEST_F(ConfFrameTest, BodiesStopAt65532Bytes) {
    // 2000 entries of 49 bytes are 98000 bytes, well over the limit of 65532, which has room for
    // at most 1337 such entries even without anything in front.
    std::vector<std::string> many(2000, "member");
    ASSERT_EQ(m_conf->StartConfPoll(UrlconfctrlIds("c", ""), 11, 0, 30, many), 0);
    auto seen = WaitSeen(1);
    ASSERT_EQ(seen.size(), 1u);
    const std::string& body = seen[0].body;
    // The offset of the count: the id record and the three 16-bit numbers come before it.
    const size_t head = sizeof(TUrlConfMtId) + 3 * sizeof(uint16_t);
    uint16_t count = 0;
    // Copied out, since the offset in the string need not be aligned for a 16-bit read.
    std::memcpy(&count, body.data() + head, sizeof count);
    EXPECT_LE(body.size(), URL_MAX_BODY);
    // The 2 is the count field itself. The division rounds down, so an entry that would fit only
    // in part is left out, and the count must go down with it or the reader would run past the end
    // of the body.
    EXPECT_EQ(count, (URL_MAX_BODY - head - 2) / 49) << "the count names what the body holds";
    EXPECT_EQ(body.size(), head + 2 + size_t{count} * 49);
    // A record that does not fit is left out whole.
    struct TBig {
        // Two bytes below the limit, so it would fit alone but not behind an id record.
        char bytes[65530];
    };
    // Static, to keep 64 KB off the stack.
    static TBig big{};
    TUrlConfMtId id = UrlconfctrlIds("c", "");
    // Posts the pieces directly, as no operation takes a record this large. The id still arrives,
    // alone, and the handler has to cope with a body shorter than it expects.
    ASSERT_EQ(m_session->PostRequest(EmUrlOrigin::command, ev_Url_StartConfMix,
                                     {{&id, sizeof id}, {&big, sizeof big}}),
              0);
    seen = WaitSeen(1);
    EXPECT_EQ(seen[0].body, RecordBytes(id));
}

TEST_F(ConfFrameTest, ListOperationsPostEachElementAndReportTheFirstFailure) {
    // An empty list is a success that posts nothing. The size check further down confirms it,
    // because a message from these three calls would be counted there too.
    EXPECT_EQ(m_conf->JoinConf({}), 0);
    EXPECT_EQ(m_conf->LeaveConf({}), 0);
    EXPECT_EQ(m_conf->HangUpMts({}, 0), 0);
    // One message goes out for each element, not one for the list, and they arrive in the order of
    // the list.
    ASSERT_EQ(m_conf->LeaveConf(
                  {UrlconfctrlIds("c", "1"), UrlconfctrlIds("c", "2"), UrlconfctrlIds("c", "3")}),
              0);
    auto seen = WaitSeen(3);
    ASSERT_EQ(seen.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        TUrlConfMtId got{};
        std::memcpy(&got, seen[i].body.data(), sizeof got);
        EXPECT_EQ(std::string(got.achMtId), std::to_string(i + 1));
    }
    BexQuit();  // every post fails from here on
    EXPECT_NE(m_conf->JoinConf({TUrlJoinMt{}, TUrlJoinMt{}}), 0);
    EXPECT_NE(m_conf->LeaveConf({UrlconfctrlIds("c", "1")}), 0);
    EXPECT_NE(m_conf->HangUpMts({UrlconfctrlIds("c", "1")}, 1), 0);
}

// Follows the ids that the controller changes before it posts: the chairman named a second time,
// and the conference id left empty by the caller.
TEST_F(ConfFrameTest, ChairmanConferenceIdAndEndConfEdgeCases) {
    CTestConfCtrl ctrl(m_session);
    ctrl.SetChairMan("mt-9");
    // This controller posts; the session's controller records what arrives.
    ASSERT_EQ(ctrl.SetConfChairMan(UrlconfctrlIds("conf", "mt-9")), 0);
    // The id mt-9 equals the cached chairman, so the posted record has an empty terminal id but
    // keeps its conference.
    auto seen = WaitSeen(1);
    TUrlConfMtId got{};
    std::memcpy(&got, seen[0].body.data(), sizeof got);
    EXPECT_STREQ(got.achMtId, "") << "naming the chairman again cancels it";
    EXPECT_STREQ(got.achConfId, "conf");

    // The conference id is kept in a shared instance that outlives a test, so it is emptied first.
    // With none remembered, an empty id is posted as it is.
    CUserData50::GetInstance()->SetConfID("");
    ASSERT_EQ(m_conf->GetConfMts(UrlconfctrlIds("", "")), 0);
    seen = WaitSeen(1);
    std::memcpy(&got, seen[0].body.data(), sizeof got);
    EXPECT_STREQ(got.achConfId, "");
    // A call that names a conference also stores it as the current one, for later calls that name
    // none.
    ASSERT_EQ(m_conf->GetConfMts(UrlconfctrlIds("conf-5", "")), 0);
    EXPECT_EQ(CUserData50::GetInstance()->GetConfID(), "conf-5");
    // The same read is asked again only once the first has run: a repeat would be dropped.
    WaitSeen(1);
    // The recorder stores the body before the read counts as finished, so the wait for the message
    // alone is not enough; the next call could still be taken for a repeat and never arrive.
    EXPECT_TRUE(bextest::WaitUntil(
        [&] {
            return !static_cast<CUrlConfCtrl*>(m_conf)->IsReadWaiting(ev_Url_GetConfMts, "conf-5");
        },
        zel_test::kDeadlineMs));
    // This time the empty id is filled in with the remembered conf-5 before posting, unlike in the
    // first call above.
    ASSERT_EQ(m_conf->GetConfMts(UrlconfctrlIds("", "")), 0);
    seen = WaitSeen(1);
    ASSERT_EQ(seen.size(), 1u);
    std::memcpy(&got, seen[0].body.data(), sizeof got);
    EXPECT_STREQ(got.achConfId, "conf-5");

    TUrlConfIdText text{};
    // The whole 65-byte record is posted even when its text is empty, so the handler can rely on
    // the size.
    ASSERT_EQ(m_conf->GetConfSpeaker(text), 0);
    EXPECT_EQ(WaitSeen(1)[0].body.size(), 65u);
}

// Hands the controller a null message and then an end request without a body. Both must be
// ignored, as without the record there is no conference to name.
TEST_F(ConfFrameTest, EndConfWithoutRecordSendsNothingToTheServer) {
    urltest::FakeServer server;
    // The login points at the fake server, so a request sent by mistake would turn up in its log
    // instead of getting lost.
    CUserData50::GetInstance()->SetLogin(server.Addr(), "u", "p");
    // The controller's own handler this time.
    CUrlConfCtrl ctrl(m_session);
    ctrl.DispEvent(nullptr);
    // Zeroed, so content is null and length is 0; only the event is then filled in.
    CMessage msg{};
    msg.event = ev_Url_EndConf;
    ctrl.DispEvent(&msg);
    EXPECT_TRUE(server.Log().empty());
}

// Shows what each form of ClearConfData drops. With false, the conference lists and their replies
// stay while the data of the current conference, such as poll and recorder, goes; with true the
// lists go as well.
TEST_F(ConfFrameTest, ClearConfDataAndTheCachedReplyRule) {
    CTestConfCtrl ctrl(m_session);
    // White space is removed everywhere, even inside strings, so "x y" becomes "xy". Two replies
    // that differ only in blanks therefore count as the same.
    const std::string form = CTestConfCtrl::ReplyCompareForm("{\"a\": 1,\n \"b\": \"x y\"}");
    EXPECT_EQ(form, "{\"a\":1,\"b\":\"xy\"}");
    // All slots get the same text, so a later difference between them can come only from the
    // clearing.
    for (size_t i = 0; i < emRspCount; ++i) ctrl.KeepReply(i, form);
    TUrlConfInfo conf{};
    conf.wValid = 1;
    std::strcpy(conf.achConfId, "c1");
    ctrl.AddStartConf(conf);
    ctrl.AddOrderConf(conf);
    ctrl.SetRecorder();

    ctrl.ClearConfData(false);
    EXPECT_TRUE(ctrl.IsSameReply(emRspOrderConf, form, ev_Url_GetOrderConfList));
    EXPECT_TRUE(ctrl.IsSameReply(emRspStartConf, form, ev_Url_GetStartConfList));
    EXPECT_TRUE(ctrl.IsSameReply(emRspMtList, form, ev_Url_GetConfMts));
    EXPECT_FALSE(ctrl.IsSameReply(emRspPoll, form, ev_Url_GetConfPoll));
    EXPECT_EQ(ctrl.GetStartConfs().size(), 1u);
    TUrlRecorder rec{};
    // A value that neither SetRecorder nor the clearing produces, so the 0 below must have been
    // written by GetRecorderInfo.
    rec.wState = 7;
    ctrl.GetRecorderInfo(&rec);
    EXPECT_EQ(rec.wState, 0);

    TUrlConfInfo out{};
    // The 42 is a marker: a hit overwrites the record, while a miss returns nonzero and must leave
    // the marker in place.
    out.wDuration = 42;
    EXPECT_EQ(ctrl.FindStartConf(&out, "c1"), 0);
    EXPECT_EQ(out.wValid, 1);
    out.wDuration = 42;
    EXPECT_NE(ctrl.FindStartConf(&out, "nope"), 0);
    EXPECT_EQ(out.wDuration, 42) << "left as it was";

    // Runs on what the first clearing left, so the lists checked here were still filled until this
    // call.
    ctrl.ClearConfData(true);
    EXPECT_FALSE(ctrl.IsSameReply(emRspOrderConf, form, ev_Url_GetOrderConfList));
    EXPECT_TRUE(ctrl.GetStartConfs().empty());
    EXPECT_TRUE(ctrl.GetOrderConfs().empty());
    EXPECT_NE(ctrl.FindStartConf(&out, "c1"), 0) << "an empty list finds nothing";
    EXPECT_EQ(out.wDuration, 42);
}

TEST(ConfRecordTest, ClearAndCompare) {
    TUrlConfInfo conf;
    // Fills the record with nonzero bytes, so that the empty fields afterwards are the work of
    // Clear and not of a fresh record.
    std::memset(&conf, 0xAB, sizeof conf);
    conf.Clear();
    EXPECT_EQ(conf.wValid, 0);
    EXPECT_STREQ(conf.tCreator.achName, "");
    TUrlMtInfo a{}, b{};
    std::strcpy(a.achMtId, "1");
    std::strcpy(b.achMtId, "1");
    // A differing mute state leaves the two terminals equal; the address set further down makes
    // them unequal although the id is the same.
    b.wMute = 1;
    EXPECT_EQ(a == b, 1) << "only the ids and addresses count";
    std::strcpy(b.achIp, "10.0.0.1");
    EXPECT_EQ(a == b, 0);
    // Clear returns the record, which allows reading a field in the same expression; the mute set
    // above is back to 0.
    EXPECT_EQ(b.Clear().wMute, 0);
}

}  // namespace
