// The fakes behind the two facades on the bench: a terminal session whose controller slots hold
// recording fakes, and a server session whose four interfaces are recording fakes (see
// FakeRecorder.h for scripting and reading them). CPageBench::AttachFakes binds them to
// CCommonInterface and CCurlInterface; a slot named in `absent` stays empty, so the facade
// answers as without that controller.
#pragma once

#include <set>
#include <string>

#include "session/zelerrors.h"
#include "tests/ui/pagebench/ControllerFakes.h"

namespace pagebench {

struct TBenchFakes {
    // The terminal session and its controllers.
    FakeDovSessionCtrlIF session;
    FakeQemConfCtrlIF qem;
    FakeZelConfCtrlIF conf;
    FakeZelConfigIF config;
    FakeZelAddrbookIF addrbook;
    FakeZelCenterCtrlIF center;
    FakeZelPortDiagCtrlIF diag;
    FakeZelSysCtrlIF sys;
    FakeZelUserCtrlIF user;
    // The server session and its interfaces.
    FakeUrlSessionCtrlIF server;
    FakeUrlSysCtrlIF serverSys;
    FakeUrlConfCtrlIF serverConf;
    FakeUrlConfTempIF serverTemp;
    FakeUrlAddrCtrlIF serverAddr;

    // Scripts the session getters: each slot answers its fake, or, when its getter's name is in
    // absent ("GetQemConfCtrlIF", "GetConfTempIF" ...), ZEL_ERR_NO_CTRL and null.
    void WireSlots(const std::set<std::string>& absent) {
        Slot(session, "GetQemConfCtrlIF", static_cast<CQemConfCtrlIF*>(&qem), absent);
        Slot(session, "GetConfCtrlIF", static_cast<CZelConfCtrlIF*>(&conf), absent);
        Slot(session, "GetConfigIF", static_cast<CZelConfigIF*>(&config), absent);
        Slot(session, "GetAddrbookIF", static_cast<CZelAddrbookIF*>(&addrbook), absent);
        Slot(session, "GetCenterCtrlIF", static_cast<CZelCenterCtrlIF*>(&center), absent);
        Slot(session, "GetPortDiagCtrlIF", static_cast<CZelPortDiagCtrlIF*>(&diag), absent);
        Slot(session, "GetSysCtrlIF", static_cast<CZelSysCtrlIF*>(&sys), absent);
        Slot(session, "GetUserCtrlIF", static_cast<CZelUserCtrlIF*>(&user), absent);
        Slot(server, "GetSysCtrlIF", static_cast<CUrlSysCtrlIF*>(&serverSys), absent);
        Slot(server, "GetConfCtrlIF", static_cast<CUrlConfCtrlIF*>(&serverConf), absent);
        Slot(server, "GetConfTempIF", static_cast<CUrlConfTempIF*>(&serverTemp), absent);
        Slot(server, "GetAddrCtrlIF", static_cast<CUrlAddrCtrlIF*>(&serverAddr), absent);
    }

private:
    template <class IF>
    static void Slot(CFakeRecorder& owner, const std::string& getter, IF* fake,
                     const std::set<std::string>& absent) {
        const bool gone = absent.count(getter) != 0;
        owner.Set(getter, gone ? static_cast<IF*>(nullptr) : fake);
        owner.Set(getter + ".result", gone ? ZEL_ERR_NO_CTRL : uint16_t{0});
    }
};

}  // namespace pagebench
