// The raw and decoded records the terminal session and its user controller read from the
// room terminal and the tablet host: the login answer, the room list and room notices, the
// user records and the answers to user commands, the tablet notices. Input: messages one
// after the other, each a byte choosing the event, a length (two bytes, little-endian) and
// that many body bytes (the rest when fewer follow). They reach the session as the driver
// delivers them, from a tablet link (a real loopback node, so that tablet notices are taken
// as well), which is closed after each input: that clears the session's state again.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/bexinit.h"
#include "session/dovsession.h"
#include "session/userinfoarray.h"
#include "session/zelevents.h"
#include "session/zeluserctrlif.h"
#include "win32/pump.h"

namespace {

using namespace zelev;

// The events a peer sends to the session and the user controller. The disconnect notice is
// the platform's own, not a peer's.
constexpr uint16_t kEvents[] = {
    ev_ZvLogin_Rsp,          ev_ZvList_Nty,        ev_ZvLoginIns_Rsp,         ev_wqRoomOnline_Nty,
    ev_wqRoomOffline_Nty,    ev_ZvOnline_Nty,      ev_DOVLoginByOther_Notify, ev_Zv_CentreSleepNty,
    ev_wqp_NewConfCall_Req,  ev_NuboLoginInfo_Nty, ev_NuboHomeKey_Nty,        ev_WBConfStateNty,
    ev_OpenCenterCtrl_Nty,   ev_OpenSysConfig_Nty, ev_OpenDovManage_Nty,      ev_DovDisconnect_Nty,
    ev_DOVAddUserRet,        ev_DOVChangePWDRet,   ev_DOVDelUserRet,          ev_DOVAddUser_Notify,
    ev_DOVUpdateUser_Notify, ev_DOVDelUser_Notify, ev_DOVLastUser_Notify,
};
constexpr uint16_t kAppId = 540;
constexpr uint32_t kTerminalIID = 0x022A0001;

struct Fixture {
    CDovSessionCtrlIF* session = nullptr;
    CDovSession* driver = nullptr;
    CZelUserCtrlIF* users = nullptr;
    // Ports of the tablet host, used in turn: every link leaves a port in TIME_WAIT for a
    // minute, and hundreds a second would use up the ports towards one listening port.
    std::vector<uint16_t> ports;
    size_t next = 0;
    uint32_t node = 0;

    Fixture() {
        if (CreateDovSession(session) != 0 || session->InitSession(kAppId, kTerminalIID) != 0 ||
            session->GetUserCtrlIF(users) != 0) {
            std::abort();
        }
        driver = dynamic_cast<CDovSession*>(session);
        // The platform's threads stop before the process's static objects go: a link's
        // break still being handled at exit would otherwise call into destroyed objects.
        std::atexit([] { BexQuit(); });
        for (int i = 0; i < 16; ++i) ports.push_back(Listen());
    }

    // The tablet host: it takes each connection and holds it until the next one comes.
    static uint16_t Listen() {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            listen(listener, 16) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            std::abort();
        }
        std::thread([listener] {
            int held = -1;
            for (int c; (c = accept(listener, nullptr, nullptr)) >= 0;) {
                if (held >= 0) close(held);
                held = c;
            }
        }).detach();
        return ntohs(a.sin_port);
    }

    void Connect() {
        if (session->ConnectNubo(INADDR_LOOPBACK, ports[next++ % ports.size()], 1) != 0)
            std::abort();
        node = driver->GetNodeId();
    }
    void Disconnect() {
        (void)session->Disconnect();
        // The platform's own notice of the closed link, and whatever else was posted.
        win32::PumpUntilIdle();
    }

    void Deliver(uint16_t event, const uint8_t* body, size_t length) {
        // Exactly the body's bytes, as the platform hands them over (no content when empty).
        std::unique_ptr<uint8_t[]> copy;
        if (length > 0) {
            copy = std::make_unique<uint8_t[]>(length);
            std::memcpy(copy.get(), body, length);
        }
        CMessage msg{};
        msg.event = event;
        msg.srcnode = node;
        msg.srcid = kTerminalIID;
        msg.length = static_cast<uint16_t>(length);
        msg.content = copy.get();
        driver->OnSyncMsg(&msg);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture* fixture = new Fixture;
    fixture->Connect();
    while (size > 0) {
        const uint16_t event = kEvents[data[0] % std::size(kEvents)];
        size_t length = size >= 3 ? static_cast<size_t>(data[1] | data[2] << 8) : 0;
        const size_t header = size >= 3 ? 3 : size;
        data += header;
        size -= header;
        if (length > size) length = size;
        fixture->Deliver(event, data, length);
        data += length;
        size -= length;
    }
    fixture->Disconnect();
    // The link's end clears the user list and the room.
    CUserInfoArray users;
    if (fixture->users->GetUserList(users) != 0 || users.GetCount() != 0 ||
        fixture->session->GetRoomList()->wNum != 0) {
        std::abort();
    }
    return 0;
}
