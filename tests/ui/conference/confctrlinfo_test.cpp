// The conference control panel's information and recording pages on the page test bench: the
// server's conference record shown and cleared, the recording's start refusals and requests,
// stop, pause and resume, and the page following the server's recording state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommonInterface.h"
#include "serverclient/urlctrlif.h"
#include "tests/ui/conference/confctrl_panel_fixture.h"
#include "win32/codepage.h"

namespace confctrl_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The fixed fields are what the label checks expect: the name "Weekly", the rate 2048 and a
// password flag of 1, shown as 有. Only the id and the two times vary.
TUrlConfInfo ConfRecord(const char* id, const char* start, const char* end) {
    TUrlConfInfo c{};
    QvxSetText(c.achConfId, id);
    QvxSetText(c.achName, "Weekly");
    QvxSetText(c.achStartTime, start);
    QvxSetText(c.achEndTime, end);
    c.wBitrate = 2048;
    c.wNeedPassword = 1;
    return c;
}

// Tests put records in the server fake and post the matching notice, then read the panel's labels
// or the requests it sent. The base fixture supplies the bench, the fakes and the conference
// numbered kConfE164.
class InfoTest : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        m_bench.RecordLink(&TPageLinks::AddMsg, L"AddMsg");
        // The user name sits in a singleton shared with other tests, so TearDown empties it again.
        // The page shows it as the local id.
        QvxSetText(CCommonInterface::GetInstance()->m_achUserName, "admin");
        TUrlUlbInfo ulb{};
        QvxSetText(ulb.achUlbId, "ulb-1");
        // One recording device is there by default, because a start is refused without any. Its id
        // is expected back in the start request.
        Fakes().serverAddr.Set("GetUlbList", std::vector<TUrlUlbInfo>{ulb});
    }
    void TearDown() override {
        QvxSetText(CCommonInterface::GetInstance()->m_achUserName, "");
        PanelFixture::TearDown();
    }
    // The record is stored before the notice, since the page reads it while handling the post.
    // State 1 is recording, 2 paused and 0 not recording. Both streams are on and the publish mode
    // is 0, which the page test later expects to see in the option boxes.
    void Recording(uint16_t state, uint32_t progress = 0, const char* name = "Board.mp4",
                   const char* recId = "rec-1") {
        TUrlRecorder rec{};
        QvxSetText(rec.achRecId, recId);
        QvxSetText(rec.achVideoName, name);
        rec.wState = state;
        rec.wMainStream = 1;
        rec.wDualStream = 1;
        rec.wPublishMode = 0;
        rec.dwCurrentProgress = progress;
        Fakes().serverConf.Set("GetRecorderInfo", rec);
        m_bench.Post(UI_FRESH_CONF_VIDEO_NTY);
    }
    // Counts start and stop requests only; pause and resume go through ChangeConfVideoInfo and are
    // not included.
    size_t Sent() {
        return Fakes().serverConf.Count("StartConfVideo") +
               Fakes().serverConf.Count("StopConfVideo");
    }
};

// The matching record is at index 1, behind one of another conference, so the notice must select
// by index. An empty end time drops the dash as well, and a start that is not a full timestamp
// gives an empty label, replacing the time the case before had left there.
TEST_F(InfoTest, ShowsTheServerRecordOfThisConference) {
    struct TCase {
        const char* start;
        const char* end;
        const wchar_t* time;
    };
    const std::vector<TCase> cases = {
        {"2026-12-15T09:30:00+08:00", "2026-12-15T11:00:00+08:00", L"09:30-11:00"},
        {"2026-12-15T09:30:00+08:00", "", L"09:30"},
        {"09:30", "", L""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.start);
        Fakes().serverConf.Set("GetStartConfs",
                               std::vector<TUrlConfInfo>{ConfRecord("other", "", ""),
                                                         ConfRecord(kConfE164, c.start, c.end)});
        m_bench.Post(UI_FRESH_CONF_INFO_NTY, 1, 1);
        EXPECT_EQ(Text(L"lbConfTime"), c.time);
    }
    // Read after the last case, so these also show that an unusable start time does not keep the
    // other fields from being filled.
    EXPECT_EQ(Text(L"lbConfName"), L"Weekly");
    EXPECT_EQ(Text(L"lbConfID"), L"0512001");
    EXPECT_EQ(Text(L"lbConfRate"), L"2048");
    EXPECT_EQ(Text(L"lbConfPW"), L"有");
    EXPECT_EQ(Text(L"lbLocalIP"), L"127.0.1.5");
    EXPECT_EQ(Text(L"lbLocalID"), L"admin");
}

TEST_F(InfoTest, OtherConferencesAndIndexesAreNotShown) {
    // The started list does hold this conference, so a page that read the wrong list for the first
    // notice would show "Weekly" and fail.
    Fakes().serverConf.Set("GetOrderConfs", std::vector<TUrlConfInfo>{ConfRecord("other", "", "")});
    Fakes().serverConf.Set("GetStartConfs",
                           std::vector<TUrlConfInfo>{ConfRecord(kConfE164, "", "")});
    m_bench.Post(UI_FRESH_CONF_INFO_NTY, 0, 0);  // the booked list's entry is another one
    m_bench.Post(UI_FRESH_CONF_INFO_NTY, 1, 1);  // past the end
    m_bench.Post(UI_FRESH_CONF_INFO_NTY, 2, 0);  // no list
    EXPECT_EQ(Text(L"lbConfName"), L"");
    // List and index are now valid and the record matches, so being outside the conference is the
    // only thing left to keep the name empty.
    InConf(0);
    m_bench.Post(UI_FRESH_CONF_INFO_NTY, 1, 0);  // outside a conference
    EXPECT_EQ(Text(L"lbConfName"), L"");
}

TEST_F(InfoTest, LeavingTheConferenceClearsTheLabels) {
    Fakes().serverConf.Set("GetStartConfs",
                           std::vector<TUrlConfInfo>{ConfRecord(kConfE164, "", "")});
    m_bench.Post(UI_FRESH_CONF_INFO_NTY, 1, 0);
    ChairIs(Mt({"900", "Chair room"}));
    // Filled labels are required first; otherwise the checks for cleared ones could pass without
    // anything having been cleared.
    ASSERT_EQ(Text(L"lbConfName"), L"Weekly");
    ASSERT_EQ(Text(L"lbCtrlStaff"), L"Chair room");
    InConf(0);
    m_bench.Post(UI_CONF_STATE_NTY);
    for (const wchar_t* label : {L"lbConfTime", L"lbConfName", L"lbConfID", L"lbConfRate"})
        EXPECT_EQ(Text(label), L"") << label;
    // These fall back to 无 and not to an empty text, including the password label, which showed 有
    // before.
    for (const wchar_t* label : {L"lbCtrlStaff", L"lbConfSpeaker", L"lbConfShare", L"lbConfPW"})
        EXPECT_EQ(Text(label), L"无") << label;
}

TEST_F(InfoTest, StartRefusalsSendNothingAndUncheckSilently) {
    struct TCase {
        std::wstring name;
        const wchar_t* box;
    };
    std::vector<TCase> cases = {{L"", L"录像文件名不能为空"}};
    // Each forbidden character is placed between two letters, so the rule about the first and last
    // characters cannot be the one that refuses it.
    for (wchar_t ch : std::wstring(L"%:&*^~'\"?/<>|`$"))
        cases.push_back({std::wstring(L"a") + ch + L"b", L"录像文件名存在非法字符，请重新输入"});
    // These characters are refused only at the ends, so each is tried in both places, for example
    // "_ab" and "ab_".
    for (wchar_t ch : std::wstring(L"_-@.")) {
        cases.push_back({std::wstring(1, ch) + L"ab",
                         L"首字符和尾字符，不允许输入下划线（_） 减号（-） @ 小数点（.）"});
        cases.push_back({std::wstring(L"ab") + ch,
                         L"首字符和尾字符，不允许输入下划线（_） 减号（-） @ 小数点（.）"});
    }
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name.size());
        m_bench.SetText(kPanel, L"edtVideoFile", c.name);
        m_bench.Select(kPanel, L"CheckStartVideo", true);
        ASSERT_FALSE(m_bench.Boxes().empty());
        EXPECT_EQ(m_bench.Boxes().back().strText, c.box);
        EXPECT_FALSE(Selected(L"CheckStartVideo"));
    }
    // No recording device.
    Fakes().serverAddr.Set("GetUlbList", std::vector<TUrlUlbInfo>{});
    // The name is valid here, so the refusal can only come from the empty device list.
    m_bench.SetText(kPanel, L"edtVideoFile", L"Board");
    m_bench.Select(kPanel, L"CheckStartVideo", true);
    EXPECT_EQ(m_bench.Boxes().back().strText, L"没有录像设备");
    EXPECT_FALSE(Selected(L"CheckStartVideo"));
    // Counted over the whole test: none of the refused names, nor the missing device, led to a
    // request or a log line.
    EXPECT_EQ(Sent(), 0u);
    EXPECT_THAT(m_bench.LinkCalls(), IsEmpty());
}

TEST_F(InfoTest, StartRequestFieldByField) {
    struct TCase {
        bool bMain, bDual, bDemand;
    };
    // The second case inverts the three options of the first, so each option is seen both set and
    // cleared in the request.
    for (const TCase& c : std::vector<TCase>{{true, false, true}, {false, true, false}}) {
        Fakes().serverConf.ClearCalls();
        m_bench.SetText(kPanel, L"edtVideoFile", L"周会记录1");
        m_bench.SelectSilently(kPanel, L"OpMainstream", c.bMain);
        m_bench.SelectSilently(kPanel, L"OpContentSharing", c.bDual);
        m_bench.SelectSilently(kPanel, L"OpOnDemand", c.bDemand);
        // An accepted start leaves the box checked, so it is cleared silently before the next
        // Select; otherwise that would not be a change, and clearing it aloud could ask for a
        // stop.
        m_bench.SelectSilently(kPanel, L"CheckStartVideo", false);
        m_bench.Select(kPanel, L"CheckStartVideo", true);
        ASSERT_EQ(Fakes().serverConf.Count("StartConfVideo"), 1u);
        const auto call = Fakes().serverConf.Last("StartConfVideo");
        EXPECT_STREQ(call.Arg<TUrlConfMtId>(0).achConfId, kConfE164);
        const auto p = call.Arg<TUrlRecordParam>(1);
        // The name is sent as UTF-8. The literal is split before the digit because a hex escape
        // takes every hex digit that follows, and "\x951" would be read as one escape.
        EXPECT_EQ(std::string(p.achVideoName),
                  "\xE5\x91\xA8\xE4\xBC\x9A\xE8\xAE\xB0\xE5\xBD\x95"
                  "1");
        EXPECT_EQ(p.wRecorderType, 1);
        EXPECT_EQ(p.wPublishMode, c.bDemand ? 1 : 0);
        EXPECT_EQ(p.wAnonymous, 0);
        EXPECT_EQ(p.wRecorderMode, 1);
        EXPECT_EQ(p.wMainStream, c.bMain ? 1 : 0);
        EXPECT_EQ(p.wDualStream, c.bDual ? 1 : 0);
        EXPECT_STREQ(p.achUlbId, "ulb-1");
        EXPECT_TRUE(Selected(L"CheckStartVideo"));
    }
}

TEST_F(InfoTest, LongChineseNameIsCutAtACharacter) {
    const std::wstring name(25, L'会');  // 75 bytes in UTF-8
    m_bench.SetText(kPanel, L"edtVideoFile", name);
    m_bench.Select(kPanel, L"CheckStartVideo", true);
    ASSERT_EQ(Fakes().serverConf.Count("StartConfVideo"), 1u);
    const std::string sent =
        Fakes().serverConf.Last("StartConfVideo").Arg<TUrlRecordParam>(1).achVideoName;
    // The 63 bytes are 21 whole characters of 3 bytes each. Converting them back to exactly 21
    // characters shows that no broken sequence was left at the end.
    EXPECT_EQ(sent.size(), 63u);
    EXPECT_EQ(win32::Utf8ToWide(sent), std::wstring(21, L'会'));
}

TEST_F(InfoTest, StopSendsTheRecordingId) {
    // A running recording checks the box, so the Select below is a change to unchecked, and it
    // supplies the id that the stop request must carry in achMtId.
    Recording(1, 10);
    m_bench.Select(kPanel, L"CheckStartVideo", false);
    ASSERT_EQ(Fakes().serverConf.Count("StopConfVideo"), 1u);
    const auto call = Fakes().serverConf.Last("StopConfVideo");
    EXPECT_STREQ(call.Arg<TUrlConfMtId>(0).achConfId, kConfE164);
    EXPECT_STREQ(call.Arg<TUrlConfMtId>(0).achMtId, "rec-1");
    EXPECT_EQ(call.Arg<uint16_t>(1), 1);
}

TEST_F(InfoTest, PauseAndResumeByTheButtonsTagWith48CharacterIds) {
    // Ids of 48 characters are compared in full at the end, so a shorter buffer anywhere on the
    // way would show as a cut string.
    const std::string e164(48, '7');
    const std::string recId(48, 'r');
    TQemConfInfo conf;
    conf.m_emCallType = static_cast<EmCallType>(2);
    QvxSetText(conf.m_achConfE164, e164);
    Fakes().qem.Set("GetConfInfo", conf);
    struct TCase {
        uint16_t state;
        const wchar_t* caseName;
        uint16_t sent;
    };
    // The request names the state to go to, not the present one: a recording in state 1 sends 2 to
    // pause, and one in state 2 sends 1 to resume.
    for (const TCase& c : std::vector<TCase>{{1, L"caseVideoing", 2}, {2, L"caseVideoPused", 1}}) {
        const size_t from = m_bench.Cases().size();
        Recording(c.state, 5, "x.mp4", recId.c_str());
        EXPECT_THAT(PanelCases(from), ElementsAre(c.caseName, L"caseIsOnVideo"));
        // Drops the calls of the earlier round, so the count of exactly 1 holds for each click.
        Fakes().serverConf.ClearCalls();
        m_bench.Click(kPanel, L"BtnCheckPauseVideo");
        ASSERT_EQ(Fakes().serverConf.Count("ChangeConfVideoInfo"), 1u);
        const auto call = Fakes().serverConf.Last("ChangeConfVideoInfo");
        EXPECT_EQ(std::string(call.Arg<TUrlConfMtId>(0).achConfId), e164);
        EXPECT_EQ(std::string(call.Arg<TUrlConfMtId>(0).achMtId), recId);
        EXPECT_EQ(call.Arg<uint16_t>(1), c.sent);
        EXPECT_EQ(call.Arg<uint16_t>(2), 1);
    }
}

TEST_F(InfoTest, PageFollowsTheRecordingState) {
    // The third field is the day of the week and the fourth the day of the month, so this is 15
    // December 2026, 09:30:05, as the default file name below shows.
    m_bench.SetLocalTime({2026, 12, 2, 15, 9, 30, 5, 0});
    m_bench.Select(kPanel, L"ConfVideo", true);
    struct TCase {
        uint16_t state;
        uint32_t progress;
        const wchar_t* time;
    };
    // 90061 seconds are 86400 + 3600 + 60 + 1, one day and 01:01:01; the day part is missing when
    // it is zero, as for 59 seconds.
    for (const TCase& c : std::vector<TCase>{{1, 59, L"00:00:59"}, {2, 90061, L"1天01:01:01"}}) {
        SCOPED_TRACE(c.progress);
        Recording(c.state, c.progress, "Board.2026.mp4");
        EXPECT_EQ(Text(L"VideoTimeLab"), c.time);
        // "Board.2026.mp4" is shown up to its first dot, so the middle part goes along with the
        // extension.
        EXPECT_EQ(Text(L"edtVideoFile"), L"Board");
        EXPECT_TRUE(Selected(L"CheckStartVideo"));
        EXPECT_TRUE(Selected(L"OpMainstream"));
        EXPECT_TRUE(Selected(L"OpContentSharing"));
        EXPECT_FALSE(Selected(L"OpOnDemand"));
        EXPECT_TRUE(Visible(L"PushControllayout"));
        EXPECT_EQ(m_bench.Find(kPanel, L"tabvedioLabel")->GetBkImage(),
                  L"res\\confctrl\\confvideostart.png");
    }
    // The recording ends: the default name from the conference name and the local time.
    const size_t from = m_bench.Cases().size();
    Recording(0);
    EXPECT_THAT(PanelCases(from), ElementsAre(L"caseIsNotVideo"));
    EXPECT_EQ(Text(L"edtVideoFile"), L"Board20261215093005");
    EXPECT_EQ(Text(L"VideoTimeLab"), L"00:00:00");
    EXPECT_FALSE(Selected(L"CheckStartVideo"));
    // The options return to their defaults and do not follow the record, which still reports the
    // dual stream as on and the publish mode as 0.
    EXPECT_TRUE(Selected(L"OpMainstream"));
    EXPECT_FALSE(Selected(L"OpContentSharing"));
    EXPECT_TRUE(Selected(L"OpOnDemand"));
    EXPECT_FALSE(Visible(L"PushControllayout"));
    EXPECT_EQ(m_bench.Find(kPanel, L"tabvedioLabel")->GetBkImage(),
              L"res\\confctrl\\confvideo.png");
    // A typed name survives the next refreshes; an emptied field gets the default again.
    m_bench.SetText(kPanel, L"edtVideoFile", L"My name");
    // The clock moves on so that a name built again would differ from the earlier one; the last
    // check expects 093100 in place of 093005.
    m_bench.SetLocalTime({2026, 12, 2, 15, 9, 31, 0, 0});
    Recording(0);
    EXPECT_EQ(Text(L"edtVideoFile"), L"My name");
    m_bench.SetText(kPanel, L"edtVideoFile", L"");
    Recording(0);
    EXPECT_EQ(Text(L"edtVideoFile"), L"Board20261215093100");
}

// The first argument tells a start (1) from a stop (0), and the second success (1) from refusal
// (0). A refused start also unchecks the box. Of the four answers only the two refusals reach the
// log, in the order they were posted.
TEST_F(InfoTest, RefusedRecordingIsLogged) {
    m_bench.SelectSilently(kPanel, L"CheckStartVideo", true);
    m_bench.Post(UI_START_CONF_VIDEO_RSP, 1, 1);
    EXPECT_TRUE(Selected(L"CheckStartVideo"));
    m_bench.Post(UI_START_CONF_VIDEO_RSP, 1, 0);
    EXPECT_FALSE(Selected(L"CheckStartVideo"));
    m_bench.Post(UI_START_CONF_VIDEO_RSP, 0, 0);
    m_bench.Post(UI_START_CONF_VIDEO_RSP, 0, 1);
    EXPECT_THAT(m_bench.LinkCalls(),
                ElementsAre(L"AddMsg 开启录像失败 false", L"AddMsg 停止录像失败 false"));
}

}  // namespace
}  // namespace confctrl_test
