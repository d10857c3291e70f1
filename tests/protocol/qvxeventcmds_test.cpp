// The event commands of the debug shell: the catalogue listings, the show level, the
// last-message store and the help and version lines.
#include "protocol/qvxeventcmds.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>

#include "platform/bexcmd.h"
#include "platform/bexlog.h"
#include "print_capture.h"
#include "protocol/qvxmsgcatalogue.h"

namespace qvxeventcmds {

using print_capture::Screen;

// What a command printed (the platform's screen gets the same unless told otherwise), without
// the time in front of each line.
std::string Printed(const std::function<void()>& command, bool sameOnScreen = true) {
    // The first group takes the line start, either the beginning of the text or a newline.
    // Replacing the match with "$1" puts that newline back, so only the time is lost.
    static const std::regex kTime("(^|\n)[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} ");
    return std::regex_replace(print_capture::Printed(command, sameOnScreen), kTime, "$1");
}

class QvxEventCmdsTest : public ::testing::Test {
protected:
    // The show level and the last-message store live outside the fixture. Without the resets here
    // and in TearDown, one test's level or processor would show up in the next.
    void SetUp() override {
        ASSERT_EQ(QvxMsgInit(), 1);
        g_dwQvxShowMsg = 0;
    }
    void TearDown() override {
        g_dwQvxShowMsg = 0;
        QvxLastMsgClear();
    }
};

TEST_F(QvxEventCmdsTest, ShowWqpEvent) {
    // One event with a body, one id without an event, which prints as event 0 with length 0, and
    // two ids that the command rejects.
    struct {
        uint16_t event;
        const char* out;
    } kCases[] = {
        {40403,
         "event:40403 ev_ZvLogin_UpdateSer_Req\n"
         "type: 405, typesize:884, pretype:TWQLocalDevVerInfo, arraynum:1\n"
         "ev_ZvLogin_UpdateSer_Req len :884\n"},
        {40402, "event:0 \n len :0\n"},
        {44012, "Input event: 44012 is out of range!\n"},
        {45403, "Input event: 45403 is out of range!\n"},
    };
    for (const auto& k : kCases) EXPECT_EQ(Printed([&] { showwqpevent(k.event); }), k.out);
}

TEST_F(QvxEventCmdsTest, ShowWqpEventZeroListsTheWholeCatalogue) {
    const std::string out = Printed([] { showwqpevent(0); });
    size_t count = 0;
    const TQvxEventEntry* all = QvxMsgGetCatalogue(count);
    size_t named = 0;
    // Adds 1 for each entry with an id and a name, so the expected number of lines follows the
    // catalogue and needs no change when events are added.
    for (size_t i = 0; i < count; ++i) named += all[i].id != 0 && all[i].name != nullptr;
    size_t lines = 0;
    // The leading newline restricts the count to line starts. No event line is missed, since the
    // "outer msg num" line comes before the first one.
    for (size_t at = out.find("\nevent:"); at != std::string::npos;
         at = out.find("\nevent:", at + 1))
        ++lines;
    EXPECT_EQ(lines, named);
    EXPECT_EQ(out.rfind("outer msg num:3610\n", 0), 0u);
    EXPECT_NE(out.find("event:40403, name:ev_ZvLogin_UpdateSer_Req, len:884\n"), std::string::npos);
    // 18 is the length of the expected last line with its newline.
    EXPECT_EQ(out.substr(out.size() - 18), "inner msg num:170\n");
}

// Level 1 prints the headline alone and level 2 adds the body's types. A null tag prints as empty
// brackets.
TEST_F(QvxEventCmdsTest, ShowEventInfoByShowLevel) {
    EXPECT_EQ(Printed([] { showmsg(1); }), " g_dwQvxShowMsg = 1\n ");
    EXPECT_EQ(Printed([] { ShowEventInfo(40403, "rx"); }),
              "[rx] event:40403 ev_ZvLogin_UpdateSer_Req\n");
    EXPECT_EQ(Printed([] { showmsg(2); }), " g_dwQvxShowMsg = 2\n ");
    EXPECT_EQ(Printed([] { ShowEventInfo(40403, nullptr); }),
              "[] event:40403 ev_ZvLogin_UpdateSer_Req\n"
              "type: 405, typesize:884, pretype:TWQLocalDevVerInfo, num:1\n");
    // The same id that showwqpevent rejects as out of range prints here as event 0, so the two
    // commands must not be assumed to accept the same ids.
    EXPECT_EQ(Printed([] { ShowEventInfo(45403, "in"); }), "[in] event:0 \n");
    EXPECT_EQ(Printed([] { ShowEventInfo(44012, "x"); }),
              "[x]Input event: 44012 is out of range!\n");
}

TEST_F(QvxEventCmdsTest, EventsByIdAndByName) {
    EXPECT_EQ(Printed([] { showeventbyid(40403); }), "40403 -> ev_ZvLogin_UpdateSer_Req\n");
    EXPECT_EQ(Printed([] { showeventbyid(40402); }), "40402 -> \n");
    // SetUp has already initialised the layer, so this text alone does not prove that the
    // initialisation is missing.
    EXPECT_EQ(Printed([] { showeventbyid(7); }), "7 ->  Message is not init!\n");
    EXPECT_EQ(Printed([] { showeventbyname("ev_ZvLogin_UpdateSer_Req"); }),
              "40403 -> ev_ZvLogin_UpdateSer_Req\n");
    // Part of a name is no name.
    EXPECT_EQ(Printed([] { showeventbyname("ev_ZvLogin_Update"); }), "0 -> ev_ZvLogin_Update\n");
    EXPECT_EQ(Printed([] { showeventbyname(nullptr); }), "0 -> \n");
}

// A processor of the last-message store.
class CProcessor : public IQvxMsgProcessor {
public:
    uint16_t AppId() const override { return 33; }
    uint16_t InstId() const override { return 2; }
    const char* Text() const override { return "conf"; }
    uint16_t LastEvent() const override { return 40403; }
    uint32_t Processed() const override { return 17; }
};

TEST_F(QvxEventCmdsTest, LastMessagesShownAndAppendedToAnExistingFile) {
    // The process id in the name keeps test runs at the same time out of each other's files.
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("lastmsg." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string existing = (dir / "exc.log").string();
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the command opens it.
    std::ofstream(existing, std::ios::binary) << "before\n";
    // An empty store: the file is opened and closed, nothing printed.
    EXPECT_EQ(Printed([&] { savelastmsg(existing.c_str()); }), "");
    EXPECT_EQ(Printed(showlastmsg), "");

    CProcessor p;
    // The store is given the address of p, so p has to stay alive while the commands below read
    // it.
    ASSERT_TRUE(QvxLastMsgRegister(&p));
    EXPECT_EQ(Printed(showlastmsg),
              "Processing:17, event:40403-ev_ZvLogin_UpdateSer_Req, conf, App:33, Inst:2\n");
    // Unlike the line of showlastmsg, the saved line leaves out the processor's text "conf".
    const std::string line =
        "Processing:17, event:40403-ev_ZvLogin_UpdateSer_Req, App:33, Inst:2\n";
    // Written to the standard output only.
    EXPECT_EQ(Printed([&] { savelastmsg(existing.c_str()); }, false), line);
    std::ifstream in(existing, std::ios::binary);
    // The old content must still come first: the command appends, and the earlier call with an
    // empty store added nothing.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "before\n" + line);
    // A missing file is not created; the lines are printed all the same.
    const std::string missing = (dir / "missing.log").string();
    EXPECT_EQ(Printed([&] { savelastmsg(missing.c_str()); }, false), line);
    EXPECT_FALSE(std::filesystem::exists(missing));
    std::filesystem::remove_all(dir);
}

TEST_F(QvxEventCmdsTest, HelpVersionsModulesAndLogStatus) {
    const std::string help = Printed(msghelp);
    // One line for each of the 13 commands that TheCommandsAreRegistered looks up; a new command
    // changes both places.
    EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 13);
    EXPECT_EQ(help.rfind("msghelp()                      --  msghelp\n", 0), 0u);
    EXPECT_NE(help.find("showmsg(u32 dwShow)            --  1. 显示消息， 2. 显示消息内容\n"),
              std::string::npos);
    EXPECT_NE(help.find("showmdlname()                  --  显示模块名\n"), std::string::npos);
    EXPECT_EQ(Printed(wqmsgver),
              "wqmsg ver: V1.1.1.0.0.110507  compile time: Sep 22 2020:01:39:08\n");
    // Both version commands print the same label and version; only the seconds of the compile time
    // differ, 08 against 00.
    EXPECT_EQ(Printed(qalmsgver),
              "wqmsg ver: V1.1.1.0.0.110507  compile time: Sep 22 2020:01:39:00\n");
    const std::string modules = Printed(showmdlname);
    // 70 lines for the indexes 0 to 69; the first and the last are checked below and have an empty
    // name.
    EXPECT_EQ(std::count(modules.begin(), modules.end(), '\n'), 70);
    EXPECT_EQ(modules.rfind(" mdl :0, name :\n", 0), 0u);
    EXPECT_NE(modules.find(" mdl :69, name :\n"), std::string::npos);
    EXPECT_EQ(Printed(showlogtitle), "");
    // The log switch goes to the platform's screen only.
    EXPECT_EQ(Printed(showqvxlogstatus, false), "");
    // Has to follow the Printed call, which runs the command whose screen output is read here.
    EXPECT_EQ(Screen(), "BexPrintf: bIsInitQvxLog->0\n");
}

TEST_F(QvxEventCmdsTest, TheCommandsAreRegistered) {
    for (const char* name : {"showwqpevent", "ShowEventInfo", "showeventbyid", "showeventbyname",
                             "showmsg", "showlogtitle", "showmdlname", "showlastmsg", "savelastmsg",
                             "showqvxlogstatus", "msghelp", "wqmsgver", "qalmsgver"})
        EXPECT_TRUE(BexCmdExists(name)) << name;
    // The show level is a number: a word runs nothing.
    EXPECT_FALSE(BexRunCmdLine(BexParseCmdLine("showmsg abc")));
    EXPECT_TRUE(BexRunCmdLine(BexParseCmdLine("showmsg 2")));
    // The level comes from the second command line; TearDown sets it back to 0.
    EXPECT_EQ(g_dwQvxShowMsg.load(), 2u);
}

}  // namespace qvxeventcmds
