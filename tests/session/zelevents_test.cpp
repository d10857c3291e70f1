// The session's event ids against the catalogue, and the platform left running when the
// session did not start it.
#include "session/zelevents.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bex.h"
#include "platform/bexlog.h"
#include "protocol/msgprint.h"
#include "protocol/qvxmsgcatalogue.h"
#include "session/dovsession.h"

namespace {

TEST(ZelEvents, IdsAreTheCatalogues) {
    ASSERT_GE(QvxMsgInit(), 0);
    const struct {
        const char* name;
        uint16_t id;
    } events[] = {
        {"ev_wqRoomOnline_Nty", zelev::ev_wqRoomOnline_Nty},
        {"ev_wqRoomOffline_Nty", zelev::ev_wqRoomOffline_Nty},
        {"ev_ZvList_Nty", zelev::ev_ZvList_Nty},
        {"ev_ZvLoginIns_Req", zelev::ev_ZvLoginIns_Req},
        {"ev_ZvLoginIns_Rsp", zelev::ev_ZvLoginIns_Rsp},
        {"ev_ZvLogin_Req", zelev::ev_ZvLogin_Req},
        {"ev_ZvLogin_Rsp", zelev::ev_ZvLogin_Rsp},
        {"ev_ZvOnline_Nty", zelev::ev_ZvOnline_Nty},
        {"ev_DOVAddUserReq", zelev::ev_DOVAddUserReq},
        {"ev_DOVAddUserRet", zelev::ev_DOVAddUserRet},
        {"ev_DOVDelUserReq", zelev::ev_DOVDelUserReq},
        {"ev_DOVDelUserRet", zelev::ev_DOVDelUserRet},
        {"ev_DOVChangePWDReq", zelev::ev_DOVChangePWDReq},
        {"ev_DOVChangePWDRet", zelev::ev_DOVChangePWDRet},
        {"ev_DOVAddUser_Notify", zelev::ev_DOVAddUser_Notify},
        {"ev_DOVDelUser_Notify", zelev::ev_DOVDelUser_Notify},
        {"ev_DOVUpdateUser_Notify", zelev::ev_DOVUpdateUser_Notify},
        {"ev_DOVLoginByOther_Notify", zelev::ev_DOVLoginByOther_Notify},
        {"ev_wqp_NewConfCall_Req", zelev::ev_wqp_NewConfCall_Req},
        {"ev_Zv_CentreSleepNty", zelev::ev_Zv_CentreSleepNty},
        {"ev_DOVLastUser_Notify", zelev::ev_DOVLastUser_Notify},
    };
    for (const auto& e : events) EXPECT_EQ(QvxMsgGetEventIdByName(e.name), e.id) << e.name;
}

TEST(ZelEvents, TabletNoticesHaveTraceNames) {
    CZelMsgDriver::RegEventNames();
    EXPECT_STREQ(CMsgPrint::GetInstance()->GetEventName(zelev::ev_NuboLoginInfo_Nty),
                 "ev_NuboLoginInfo_Nty");
    EXPECT_STREQ(CMsgPrint::GetInstance()->GetEventName(zelev::ev_ZelWantDisconnect_Nty),
                 "ev_ZelWantDisconnect_Nty");
}

TEST(DovSessionPlatform, ASessionLeavesARunningPlatformRunning) {
    BexSetTaskPinning(0);
    ASSERT_EQ(BexInit(0, 0, nullptr, 512, 1024), 1);
    CDovSessionCtrlIF* session = nullptr;
    ASSERT_EQ(CreateDovSession(session), 0);
    EXPECT_EQ(session->InitSession(540, 0x022A0001), 0);
    EXPECT_EQ(DestroyDovSession(session), 0);
    EXPECT_EQ(session, nullptr);
    EXPECT_EQ(IsBexInitd(), 1);
    BexQuit();

    // Started by the session, the platform stops with it.
    ASSERT_EQ(CreateDovSession(session), 0);
    EXPECT_EQ(session->InitSession(540, 0x022A0001), 0);
    EXPECT_EQ(IsBexInitd(), 1);
    EXPECT_EQ(DestroyDovSession(session), 0);
    EXPECT_EQ(IsBexInitd(), 0);
}

// The catalogue's data files read apart from the generated code: the names of the records
// that carry a secret member at any depth, and every event with its body's type names.
struct TCatalogueText {
    std::map<std::string, std::vector<std::string>> recordTypes;  // record -> member types
    std::set<std::string> directSecret;                           // records with a secret member
    std::map<uint16_t, std::vector<std::string>> events;          // id -> field types

    static std::string TypeName(const std::string& field) {
        return field.substr(0, field.find('['));
    }

    void Load() {
        std::ifstream records(ZEL_SOURCE_DIR "/protocol/catalogue/records.txt");
        std::string line, current;
        while (std::getline(records, line)) {
            std::istringstream words(line.substr(0, line.find('#')));
            std::string first, second, third;
            if (!(words >> first)) continue;
            if (first == "record") {
                words >> second >> current;
                recordTypes[current];
            } else if (!current.empty() && line[0] == ' ') {
                words >> second >> third;
                recordTypes[current].push_back(TypeName(second));
                if (third == "secret") directSecret.insert(current);
            }
        }
        std::ifstream list(ZEL_SOURCE_DIR "/protocol/catalogue/events.txt");
        while (std::getline(list, line)) {
            std::istringstream words(line.substr(0, line.find('#')));
            long id = 0;
            std::string name, field;
            if (!(words >> id >> name)) continue;
            auto& fields = events[static_cast<uint16_t>(id)];
            while (words >> field)
                if (field != "-") fields.push_back(TypeName(field));
        }
    }
    bool HasSecret(const std::string& type, int depth = 0) const {
        auto it = recordTypes.find(type);
        if (it == recordTypes.end() || depth > 32) return false;
        if (directSecret.count(type) != 0) return true;
        for (const std::string& member : it->second)
            if (HasSecret(member, depth + 1)) return true;
        return false;
    }
};

TEST(ZelEvents, EveryEventWithASecretIsMaskedInTheLogsAndNoOther) {
    TCatalogueText cat;
    cat.Load();
    ASSERT_GT(cat.events.size(), 1000u);
    ASSERT_FALSE(cat.directSecret.empty());
    std::set<uint16_t> expected(std::begin(zelev::kUserRecordEvents),
                                std::end(zelev::kUserRecordEvents));
    for (const auto& [id, fields] : cat.events) {
        for (const std::string& type : fields)
            if (cat.HasSecret(type)) expected.insert(id);
    }
    // The user records of the account commands and notices, deletion included.
    for (uint16_t id :
         {zelev::ev_ZvLogin_Req, zelev::ev_NuboLoginInfo_Nty, zelev::ev_DOVAddUserReq,
          zelev::ev_DOVDelUserReq, zelev::ev_DOVChangePWDReq, zelev::ev_DOVAddUser_Notify,
          zelev::ev_DOVDelUser_Notify, zelev::ev_DOVUpdateUser_Notify}) {
        EXPECT_EQ(expected.count(id), 1u) << id;
    }
    EXPECT_GT(expected.size(), 20u);

    ZelMarkSecretEvents();
    for (uint32_t id = 0; id <= 0xFFFF; ++id) {
        const bool secret = expected.count(static_cast<uint16_t>(id)) != 0;
        EXPECT_EQ(BexIsSecretEvent(static_cast<uint16_t>(id)), secret) << id;
        EXPECT_EQ(ZelBodyCarriesSecret(static_cast<uint16_t>(id)), secret) << id;
    }
    // And the dump shows none of such a body.
    uint8_t body[32];
    std::memset(body, 'k', sizeof body);
    CMessage msg{};
    msg.event = zelev::ev_DOVDelUser_Notify;
    msg.length = sizeof body;
    msg.content = body;
    char text[2000];
    const uint32_t n = MsgDump2Buf(text, sizeof text, &msg);
    EXPECT_EQ(std::string(text, n).find("kkkk"), std::string::npos) << std::string(text, n);
}

// A platform that cannot start (here: no file descriptor left for its wake-up pair) leaves
// the session without a link: Connect fails and the session never says it is connected,
// even with a terminal listening.
TEST(DovSessionPlatform, AFailedPlatformStartLeavesNoLink) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitized build checks each virtual call's dynamic type, and the check probes the
    // object's memory through a pipe: with no descriptor left it reports every object as of a
    // wrong type.
    GTEST_SKIP() << "the sanitizer's type check needs descriptors this test takes away";
#endif
    BexSetTaskPinning(0);
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = BEX_LOOPBACK_IP;
    socklen_t len = sizeof a;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len), 0);

    CDovSessionCtrlIF* session = nullptr;
    ASSERT_EQ(CreateDovSession(session), 0);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int lowestFree = open("/dev/null", O_RDONLY);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit none = saved;
    none.rlim_cur = static_cast<rlim_t>(lowestFree);  // no new descriptor can be made
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    const uint16_t init = session->InitSession(540, 0x022A0001);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_EQ(init, ZEL_ERR_INIT_PLATFORM);
    EXPECT_EQ(IsBexInitd(), 0);

    EXPECT_EQ(session->Connect(0x7F000001, BexNtohs(a.sin_port), "admin", "admin123", 1),
              ZEL_ERR_CONNECT);
    EXPECT_FALSE(session->IsConnected());
    EXPECT_EQ(DestroyDovSession(session), 0);
    close(listener);
}

}  // namespace
