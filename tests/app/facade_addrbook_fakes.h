// Stand-ins of the session, the address-book controller and the configuration controller for
// the facade's address-book lists (its tests and its benchmark): the book and the registered
// rooms are filled by the caller.
#pragma once

#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "session/dovsessionctrlif.h"
#include "session/uirecords.h"
#include "session/zeladdrbookif.h"
#include "session/zelconfig.h"
#include "session/zelerrors.h"

namespace facadetest {

// The address-book controller as the facade sees it: a model filled by the test and a record
// of the commands.
class FakeAddrbook : public CZelAddrbookIF {
public:
    void OnTimeOut(uint16_t) override {}
    // Hands out the fake's own book, not a copy, so entries a test puts into m_book are what the
    // facade reads at its next rebuild.
    CAddrBook* GetAddrBook() override { return &m_book; }
    // The three entry commands only leave a line in m_log and report success; m_book stays as it
    // is, so a test that wants a changed book must edit m_book itself.
    uint16_t AddEntry(const CAddrEntry& c) override { return Log("add", c.GetEntryIndex()); }
    uint16_t ModifyEntry(const CAddrEntry& c) override { return Log("modify", c.GetEntryIndex()); }
    uint16_t DelEntry(uint32_t i) override { return Log("del", i); }
    // From here on the group and bulk commands return 0 without a line in m_log, so a test can't
    // tell from the log that one was called.
    uint16_t AddGroup(const CAddrMultiSetEntry&) override { return 0; }
    uint16_t ModifyGroup(const CAddrMultiSetEntry&) override { return 0; }
    uint16_t DelGroup(uint32_t) override { return 0; }
    uint16_t DelEntries(std::vector<uint32_t>&) override { return 0; }
    uint16_t DelGroups(std::vector<uint32_t>&) override { return 0; }
    uint16_t AddEntryToGroup(const void*) override { return 0; }
    uint16_t DelEntryFromGroup(const void*) override { return 0; }
    uint16_t AddGroupToGroup(uint32_t, uint32_t) override { return 0; }
    uint16_t DelGroupFromGroup(uint32_t, uint32_t) override { return 0; }
    int32_t GetUIFlag() override { return 0; }
    void SetUIFlag(int32_t) override {}

    // Joins the command and the index with one space: AddEntry with index 4 gives "add 4". Lines
    // stay in call order, which the tests compare exactly.
    uint16_t Log(const char* what, uint32_t index) {
        m_log.push_back(std::string(what) + " " + std::to_string(index));
        return 0;
    }
    CAddrBook m_book{5000, 64};
    std::vector<std::string> m_log;
};

// The registration list's element as the configuration controller declares it.
using TRegRoom = std::decay_t<decltype(std::declval<CZelConfigIF&>().GetDovRegList())>::value_type;
// False when the list's element is another type than TAddrEntryInfo. ToReg then carries over the
// name alone, so tests that need a room's E164 or address skip themselves.
constexpr bool kRoomsAreEntries = std::is_same_v<TRegRoom, TAddrEntryInfo>;

// A registered room in the list's form: the entry itself, or its name as a registration name.
template <class R>
R ToReg(const TAddrEntryInfo& e) {
    R r{};
    // The branch must be chosen at compile time and on the template parameter: the one not taken
    // is discarded, so a type without achUserName still compiles.
    if constexpr (std::is_same_v<R, TAddrEntryInfo>) {
        r = e;
    } else {
        // The count leaves out the last byte, because strncpy writes no terminator when the name
        // fills it; that byte keeps the value r{} gave it.
        std::strncpy(r.achUserName, e.m_achName, sizeof r.achUserName - 1);
    }
    return r;
}

// The configuration controller with the registered rooms a test gives it.
class FakeConfig : public CZelConfig {
public:
    FakeConfig() : CZelConfig(nullptr) {}
    // Returns a reference to the live list: a later SetRooms shows through it, but invalidates
    // references to its elements.
    const std::vector<TRegRoom>& GetDovRegList() override { return m_rooms; }
    void SetRooms(std::vector<TAddrEntryInfo> rooms) {
        m_entries = std::move(rooms);
        // Each call replaces the earlier rooms instead of adding to them. The order given is kept,
        // which matters where several rooms match an entry and the first one counts.
        m_rooms.clear();
        for (const TAddrEntryInfo& e : m_entries) m_rooms.push_back(ToReg<TRegRoom>(e));
    }
    std::vector<TAddrEntryInfo> m_entries;
    std::vector<TRegRoom> m_rooms;
};

// An empty text stands for a room without that detail. Distinct types let a test see which room
// matched: of two bare "RoomA" rooms with types 11 and 12, the row must show 11.
inline TAddrEntryInfo Room(const char* name, const char* e164, const char* ip, uint32_t type = 1) {
    TAddrEntryInfo r;
    std::strncpy(r.m_achName, name, 32);
    std::strncpy(r.m_achE164, e164, 32);
    std::strncpy(r.m_achIp, ip, 32);
    r.m_dwEndpointType = type;
    return r;
}

class FakeSession : public CDovSessionCtrlIF {
public:
    void OnTimeOut(uint16_t) override {}
    uint16_t InitSession(uint16_t, uint32_t) override { return 0; }
    // Controllers answered through None can't be supplied by a test; those answered through Give
    // come from the pointers below.
    uint16_t GetCenterCtrlIF(CZelCenterCtrlIF*& p) override { return None(p); }
    uint16_t GetPortDiagCtrlIF(CZelPortDiagCtrlIF*& p) override { return None(p); }
    uint16_t GetSysCtrlIF(CZelSysCtrlIF*& p) override { return None(p); }
    uint16_t GetQemConfCtrlIF(CQemConfCtrlIF*& p) override { return Give(p, m_pQemConfCtrl); }
    uint16_t GetUserCtrlIF(CZelUserCtrlIF*& p) override { return None(p); }
    uint16_t GetConfCtrlIF(CZelConfCtrlIF*& p) override { return Give(p, m_pConfCtrl); }
    uint16_t GetConfigIF(CZelConfigIF*& p) override { return Give(p, m_pConfig); }
    uint16_t GetAddrbookIF(CZelAddrbookIF*& p) override { return Give(p, m_pAddrbook); }
    uint16_t SetAddrbookEnable(uint32_t) override { return 0; }
    uint16_t Connect(uint32_t, uint16_t, const char*, const char*, uint32_t) override { return 0; }
    uint16_t Disconnect() override { return 0; }
    bool IsConnected() override { return false; }
    const TWQZvList* GetRoomList() override { return nullptr; }
    uint16_t LoginIns(uint8_t) override { return 0; }
    uint32_t GetLocalIP() override { return 0; }
    uint32_t GetLoginIP() override { return m_dwLoginIp; }
    uint16_t GetLoginInfo(TDovLoginInfo&) override { return 0; }
    uint16_t ConnectNubo(uint32_t, uint32_t, uint32_t) override { return 0; }
    uint16_t NotifySysNameChanged() override { return 0; }
    uint16_t PostNuboNotice() override { return 0; }
    uint16_t ExitNoReconnect() override { return 0; }
    uint16_t WantExit() override { return 0; }
    uint16_t NotifySelView(uint32_t) override { return 0; }
    uint16_t GetLoginResult(TLoginRet&) override { return 0; }

    template <class T>
    static uint16_t None(T*& p) {
        // The caller's pointer is cleared as well, so it can't go on using an earlier value if it
        // ignores the error.
        p = nullptr;
        return ZEL_ERR_NO_CTRL;
    }
    template <class T, class U>
    static uint16_t Give(T*& p, U* have) {
        // Assigned before the check, so a missing controller gives both a null pointer and
        // ZEL_ERR_NO_CTRL.
        p = have;
        return have != nullptr ? 0 : ZEL_ERR_NO_CTRL;
    }
    // The controllers are borrowed: the test owns them and keeps them alive while the session is
    // used. Null, the default, plays a missing controller, and a change takes effect at the next
    // Get call.
    CZelConfigIF* m_pConfig = nullptr;
    CZelConfCtrlIF* m_pConfCtrl = nullptr;
    CQemConfCtrlIF* m_pQemConfCtrl = nullptr;
    CZelAddrbookIF* m_pAddrbook = nullptr;
    uint32_t m_dwLoginIp = 0;
};

}  // namespace facadetest
