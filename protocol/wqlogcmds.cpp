// The message layer's log-module commands of the debug shell.
#include "protocol/wqlogcmds.h"

#include "platform/bexcmd.h"
#include "platform/qvxlog.h"

namespace {

constexpr uint16_t kFirstRun[2] = {802, 821};
constexpr uint16_t kSecondRun[2] = {852, 871};

template <class F>
void ForLayerModules(F f) {
    for (const uint16_t* run : {kFirstRun, kSecondRun})
        for (uint32_t m = run[0]; m <= run[1]; ++m) f(static_cast<uint16_t>(m));
}

void OpenModuleLog(uint32_t module, uint8_t printLevel) {
    if (module == 0) ForLayerModules(logenablemod);
    // Any other number is that module, taken as the logging client's 16-bit id.
    else
        logenablemod(static_cast<uint16_t>(module));
    logsetlvl(printLevel, 3);
}

}  // namespace

void wqlogon(uint32_t module) {
    OpenModuleLog(module, 2);
}

void wqloglow(uint32_t module) {
    OpenModuleLog(module, 3);
}

void wqlogdtl(uint32_t module) {
    OpenModuleLog(module, 4);
}

void wqlogoff() {
    ForLayerModules(logdisablemod);
    logsetlvl(1, 3);
}

void QvxRegisterWqLogCmds() {
    BexRegisterCmd("wqlogon", &wqlogon);
    BexRegisterCmd("wqloglow", &wqloglow);
    BexRegisterCmd("wqlogdtl", &wqlogdtl);
    BexRegisterCmd("wqlogoff", &wqlogoff);
}
