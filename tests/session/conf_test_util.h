// Helpers of the conference controller tests: a logged-in session against the simulated
// terminal over a real loopback node, a UI window that records every UI message with a copy
// of the data a pointer in it points at (taken during the synchronous call), and a builder
// of notice bodies written apart from the console's records.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "protocol/qvxeventids.h"
#include "protocol/uimsgid.h"
#include "session/dovsession.h"
#include "session/qemconfctrl.h"
#include "session/zelconfctrl.h"
#include "tests/protocol/msgdriver_test_util.h"

namespace conftest {

// An IPv4 address as the terminal's records hold it: the four bytes in network order.
inline uint32_t Ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    const uint8_t bytes[4] = {a, b, c, d};
    uint32_t v;
    std::memcpy(&v, bytes, 4);
    return v;
}

using namespace drvtest;

struct UiMsg {
    win32::UINT msg;
    win32::WPARAM w;
    win32::LPARAM l;
    std::string pointed;  // the bytes a pointer of this message pointed at during the call
};
inline std::vector<UiMsg> g_ui;

// Which parameter of a UI message is a pointer, and to how many bytes.
struct PointedParam {
    win32::UINT msg;
    bool bInW;
    size_t size;  // 0: a text
};
inline const PointedParam kPointed[] = {
    {UI_HUNGUP_CONF_IND, false, sizeof(TWQDovConfStatus)},
    {UI_SEL_VIEW_IND, true, sizeof(TWQSelViewInd)},
    {UI_DOV_LIST_OPR_NTY, false, sizeof(TConfDovInfo)},
    {UI_TERMINAL_LEFT_CONF, false, 0},
    {UI_ZV_MIC_POWER_NTY, true, sizeof(TWqMicState)},
    {UI_ZV_MIC_POWER_STYLE_NTY, true, sizeof(TWqMicState)},
    {UI_CONF_SWITCH_INFO_NTY, true, sizeof(WQConfSwInfo)},
    {UI_REG_RESULT_NTY, false, 0},
    {UI_REG_ALIAS_REPEAT_NTY, false, 0},
    {UI_ROOM_OFFLINE_NTY, true, 0},
    {UI_SYS_TIME_RSP, true, sizeof(TWQTime)},
    {UI_ZV_SYS_TIME_TO_ZEL, true, sizeof(TWQTime)},
    {UI_CUR_NM_SERVER_INFO_NTY, true, sizeof(TWQNMServerCfg)},
    {UI_SUPERADMIN_NTY, true, sizeof(TWqSuperUser)},
    {UI_ZV_PASSWORD_UPDATE_NTY, true, sizeof(TWqPasswordUpdateInfo)},
};

inline win32::LRESULT UiProc(win32::HWND h, win32::UINT m, win32::WPARAM w, win32::LPARAM l) {
    if (m < UI_MSG_ID_BAND1_FIRST || m > UI_MSG_ID_BAND2_LAST)
        return win32::DefWindowProc(h, m, w, l);
    UiMsg u{m, w, l, {}};
    for (const PointedParam& p : kPointed) {
        if (p.msg != m) continue;
        const char* at = reinterpret_cast<const char*>(p.bInW ? static_cast<uintptr_t>(w)
                                                              : static_cast<uintptr_t>(l));
        if (at != nullptr) u.pointed = p.size == 0 ? std::string(at) : std::string(at, p.size);
    }
    g_ui.push_back(u);
    return 0;
}

inline size_t UiCount(win32::UINT m) {
    size_t n = 0;
    for (const UiMsg& u : g_ui) n += u.msg == m ? 1 : 0;
    return n;
}
inline const UiMsg* UiLast(win32::UINT m) {
    for (auto it = g_ui.rbegin(); it != g_ui.rend(); ++it) {
        if (it->msg == m) return &*it;
    }
    return nullptr;
}

// The UI messages of one notice: none when ui is 0, else exactly one, of id ui, with wParam w
// and lParam l (a value below 0 is not checked: a pointer). Returns the message, or null.
inline const UiMsg* ExpectOnlyUi(win32::UINT ui, int64_t w, int64_t l) {
    if (ui == 0) {
        EXPECT_TRUE(g_ui.empty()) << "got UI message " << (g_ui.empty() ? 0 : g_ui[0].msg);
        return nullptr;
    }
    const UiMsg* u = UiLast(ui);
    EXPECT_NE(u, nullptr);
    if (u == nullptr) return nullptr;
    EXPECT_EQ(g_ui.size(), 1u);
    if (w >= 0) {
        EXPECT_EQ(static_cast<int64_t>(u->w), w);
    }
    if (l >= 0) {
        EXPECT_EQ(static_cast<int64_t>(u->l), l);
    }
    return u;
}

inline uint32_t HostIp(const std::string& dotted) {
    in_addr a{};
    inet_pton(AF_INET, dotted.c_str(), &a);
    return ntohl(a.s_addr);
}

// Little-endian wire bytes, one field after the other.
class Bytes {
public:
    Bytes& u8(uint32_t v) { return Put(v, 1); }
    Bytes& u16(uint32_t v) { return Put(v, 2); }
    Bytes& i32(int64_t v) { return Put(static_cast<uint64_t>(v), 4); }
    Bytes& text(const std::string& s, size_t size) {
        std::string t = s.substr(0, size);
        t.resize(size, '\0');
        m_data += t;
        return *this;
    }
    Bytes& zeros(size_t n) { return text("", n); }
    Bytes& raw(const void* p, size_t n) {
        m_data.append(static_cast<const char*>(p), n);
        return *this;
    }
    std::string hex() const { return m_data.empty() ? "-" : ToHex(m_data.data(), m_data.size()); }
    size_t size() const { return m_data.size(); }

private:
    Bytes& Put(uint64_t v, int n) {
        for (int i = 0; i < n; ++i) m_data.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
        return *this;
    }
    std::string m_data;
};

// The chair notice of conference confId (begun at 5): the conference's name and the chair's,
// both aliases of type 3.
inline std::string ChairInfo(uint16_t confId, const std::string& confName,
                             const std::string& chairName) {
    return Bytes()
        .u16(confId)
        .zeros(2)
        .i32(5)
        .i32(3)
        .text(confName, 65)
        .zeros(3)
        .i32(3)
        .text(chairName, 65)
        .zeros(3)
        .hex();
}

inline std::string FromHexString(const std::string& hex) {
    std::vector<uint8_t> bytes = FromHex(hex);
    return std::string(bytes.begin(), bytes.end());
}

template <class T>
std::string RecHex(const T& t) {
    return ToHex(&t, sizeof t);
}
// A record with every byte zero (padding too), so that its bytes are those that travel.
template <class T>
T Zeroed() {
    T t;
    std::memset(static_cast<void*>(&t), 0, sizeof t);
    return t;
}

// A command of the controllers Ctrl: the call, the event the terminal gets and the body as the
// catalogue carries it ("-": none).
template <class... Ctrl>
struct CmdRowOf {
    const char* name;
    std::function<uint16_t(Ctrl&...)> call;
    uint16_t wEvent;
    std::string hex;
};

// Without a session every row's call on the controllers answers code.
template <class Row, class... Ctrl>
void ExpectEveryCallAnswers(const std::vector<Row>& rows, uint16_t code, Ctrl&... ctrl) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.call(ctrl...), code);
    }
}

// A session on the test's virtual clock whose UI messages go to a window of the test's class.
class UiSessionTest : public ::testing::Test {
protected:
    // Creates the window (class cls, procedure proc) and the session that reports to it.
    void OpenSession(const wchar_t* cls, win32::WNDPROC proc) {
        g_ui.clear();
        BeginPlatformTest(&m_clock);
        win32_test::RegisterTestClass(cls, proc);
        m_hUi =
            win32::CreateWindowEx(0, cls, L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_hUi, nullptr);
        ASSERT_EQ(CreateDovSession(m_if), 0);
        m_session = dynamic_cast<CDovSession*>(m_if);
        ASSERT_NE(m_session, nullptr);
        m_session->m_hNotifyWnd = m_hUi;
    }
    void TearDown() override {
        if (m_if != nullptr) {
            EXPECT_EQ(DestroyDovSession(m_if), 0);
        }
        m_peer.reset();
        EndPlatformTest();
        if (m_hUi != nullptr) win32::DestroyWindow(m_hUi);
    }

    win32::VirtualClock m_clock;
    win32::HWND m_hUi = nullptr;
    CDovSessionCtrlIF* m_if = nullptr;
    CDovSession* m_session = nullptr;
    // Starts the simulated terminal on host and port ("0": a free one the kernel gives it), with
    // the extra arguments, and waits until it listens; m_port is the port it took.
    void StartPeer(const std::string& host, const std::string& port,
                   const std::vector<std::string>& extra) {
        std::vector<std::string> argv{
            "/usr/bin/python3", ZEL_PEERS_DIR "/simterminal.py", "--host", host, "--port", port};
        argv.insert(argv.end(), extra.begin(), extra.end());
        m_peer = std::make_unique<PeerProcess>(argv);
        const std::string line = m_peer->ReadUntil("LISTENING ", zel_test::kDeadlineMs);
        ASSERT_FALSE(line.empty())
            << "the simulated terminal does not listen on " << host << ":" << port << ":\n"
            << m_peer->Said();
        m_port = static_cast<uint16_t>(std::stoi(line.substr(line.rfind(' ') + 1)));
    }

    std::unique_ptr<PeerProcess> m_peer;
    std::string m_ip = "127.0.0.1";
    uint16_t m_port = 0;  // the terminal's
};

// A session logged in to the simulated terminal on 127.0.0.<x> as instance kInst, its two
// conference controllers bound to the recording window.
constexpr int kInst = 4;

class ConfTest : public UiSessionTest {
protected:
    void SetUp() override {
        OpenSession(L"ConfTestUi", UiProc);
        if (HasFatalFailure()) return;
        ASSERT_EQ(m_if->GetConfCtrlIF(m_confIf), 0);
        ASSERT_EQ(m_if->GetQemConfCtrlIF(m_qemIf), 0);
        m_confIf->m_hNotifyWnd = m_hUi;
        m_qemIf->m_hNotifyWnd = m_hUi;
        ASSERT_EQ(m_if->InitSession(kZelAppId, kTerminalIID), 0);
    }

    // Starts the terminal, logs in and chooses the room instance.
    void Login(int x, std::vector<std::string> extra = {}) {
        LoginAt("127.0.0." + std::to_string(x), std::move(extra));
    }
    // The same on any loopback address.
    void LoginAt(const std::string& ip, std::vector<std::string> extra = {}) {
        StartTerminalAt(ip, extra);
        if (HasFatalFailure()) return;
        LoginIns();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(PumpUntil([this] { return Conf().GetScreenList().size() == 3; }));
        g_ui.clear();
    }
    // Logs in to a terminal on ip that sends no notices of its own after the login: the test
    // sends what it needs. The knobs are commands to the terminal before the login.
    void LoginQuietAt(const std::string& ip, const std::vector<std::string>& knobs = {}) {
        StartTerminalAt(ip, {"--script", "/dev/null"});
        if (HasFatalFailure()) return;
        for (const std::string& k : knobs) PeerCmd(k);
        LoginIns();
        if (HasFatalFailure()) return;
        Settle();
        g_ui.clear();
    }
    // Starts the terminal of the room on ip and a free port (with the extra arguments) and
    // waits until it listens.
    void StartTerminalAt(const std::string& ip, const std::vector<std::string>& extra) {
        m_ip = ip;
        std::vector<std::string> args{"--room", "Board", "--room-ins", std::to_string(kInst)};
        args.insert(args.end(), extra.begin(), extra.end());
        StartPeer(m_ip, "0", args);
    }
    // Logs in to the started terminal and chooses the room instance.
    void LoginIns() {
        ASSERT_EQ(m_if->Connect(HostIp(m_ip), m_port, "admin", "admin123", 1), 0);
        ASSERT_TRUE(PumpUntil([] { return UiCount(UI_ZV_LIST_NTY) > 0; }));
        ASSERT_EQ(m_if->LoginIns(kInst), 0);
        ASSERT_TRUE(PumpUntil([] { return UiCount(UI_CONNECT_INS_RSP) > 0; }));
    }
    void PeerCmd(const std::string& line) { ASSERT_TRUE(m_peer->Command(line)) << line; }
    // A notice from the terminal: the body as XML, from instance inst.
    void Notice(uint16_t ev, const std::string& hex, int inst = kInst) {
        PeerCmd("xml " + std::to_string(ev) + " " + hex + " " + std::to_string(inst));
    }
    // Pumps until everything the terminal sent so far has been delivered: a round trip.
    void Settle() {
        const size_t before = UiCount(UI_CONNECT_INS_RSP);
        ASSERT_EQ(m_if->LoginIns(kInst), 0);
        ASSERT_TRUE(PumpUntil([&] { return UiCount(UI_CONNECT_INS_RSP) > before; }));
        g_ui.erase(std::remove_if(g_ui.begin(), g_ui.end(),
                                  [](const UiMsg& u) { return u.msg == UI_CONNECT_INS_RSP; }),
                   g_ui.end());
    }
    // Each row's call on the controllers answers 0 and the terminal gets its command with the
    // row's body, for the room instance (for the row's nDstInst where it has one of 0 or more).
    template <class Row, class... Ctrl>
    void ExpectEveryCommand(const std::vector<Row>& rows, Ctrl&... ctrl) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            EXPECT_EQ(row.call(ctrl...), 0);
            int inst = kInst;
            if constexpr (requires { row.nDstInst; }) {
                if (row.nDstInst >= 0) inst = row.nDstInst;
            }
            EXPECT_EQ(NextCmd(row.wEvent), std::to_string(inst) + " " + row.hex);
        }
    }
    // Sends each row's notice (from the row's instance where it has one) and checks the UI
    // message it gives (ExpectOnlyUi: the row's ui, w and l); then check(row, message), where
    // the message came or none was due.
    template <class Row, class Check>
    void ExpectEveryNotice(const std::vector<Row>& rows, Check check) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            g_ui.clear();
            if constexpr (requires { row.inst; }) {
                Notice(row.wEvent, row.hex, row.inst);
            } else {
                Notice(row.wEvent, row.hex);
            }
            Settle();
            const UiMsg* u = ExpectOnlyUi(row.ui, row.w, row.l);
            if (row.ui != 0 && u == nullptr) continue;
            check(row, u);
        }
    }
    // The disconnect of a node that is not the current link, delivered to one controller.
    void DeliverOldLinkBreak(CQvxDispEvent& ctrl) {
        uint32_t oldNode = m_session->GetNodeId() + 1000;
        CMessage msg{};
        msg.event = BEX_DISCONNECT;
        msg.length = sizeof oldNode;
        msg.content = reinterpret_cast<uint8_t*>(&oldNode);
        ctrl.DispEvent(&msg);
    }
    // "<dst inst> <body hex>" of the next command of that event the terminal received.
    std::string NextCmd(uint16_t ev) {
        const std::string prefix = "CMD " + std::to_string(ev) + " ";
        const std::string line = m_peer->ReadUntil(prefix, zel_test::kDeadlineMs);
        return line.empty() ? "(none)" : line.substr(prefix.size());
    }

    CZelConfCtrl& Conf() { return *static_cast<CZelConfCtrl*>(m_confIf); }
    CQemConfCtrl& Qem() { return *static_cast<CQemConfCtrl*>(m_qemIf); }

    CZelConfCtrlIF* m_confIf = nullptr;
    CQemConfCtrlIF* m_qemIf = nullptr;
    win32_test::Watchdog m_watchdog{std::chrono::seconds(60)};
};

}  // namespace conftest
