/*
 * Links the driver's window procedure, a plain function with no object of its own, to the one
 * CZelMsgDriver. The constructor publishes the object in a process-wide pointer, the window
 * procedure forwards messages through it, and the destructor withdraws it.
 */
#include "protocol/zelmsgdriver.h"

#include "protocol/msgprint.h"

namespace {

// Read by the window procedure only, on the UI thread; atomic because the pointer is
// process-wide.
std::atomic<CZelMsgDriver*> g_pZelMsgDriver{nullptr};

}  // namespace

CZelMsgDriver* GetZelMsgDriver() {
    return g_pZelMsgDriver.load();
}

CZelMsgDriver::CZelMsgDriver()
    : CMsgDriverBase(L"ZelMsgDriver", ZelMsgDriverWndProc, ZelLibAppData()) {
    RegEventNames();
    g_pZelMsgDriver.store(this);
}

CZelMsgDriver::~CZelMsgDriver() {
    // The exchange clears the pointer only while it still holds this object, so destroying an
    // older driver leaves a newer one published.
    CZelMsgDriver* self = this;
    g_pZelMsgDriver.compare_exchange_strong(self, nullptr);
}

void CZelMsgDriver::RegEventNames() {
    RegZelEventNames();
}

bool CZelMsgDriver::OnDriverWndMsg(win32::UINT msg, win32::WPARAM wParam) {
    if (msg == UM_ZEL_HOOK) {
        OnUserMsg();
        return true;
    }
    if (msg == UM_ZEL_HOOKPARAM) {
        OnUserMsgParam(wParam);
        return true;
    }
    return false;
}

win32::LRESULT ZelMsgDriverWndProc(win32::HWND hWnd, win32::UINT msg, win32::WPARAM wParam,
                                   win32::LPARAM lParam) {
    CZelMsgDriver* driver = g_pZelMsgDriver.load();
    // Messages that come before the constructor's store or after the destructor are answered with
    // 0.
    if (driver == nullptr) return 0;
    return driver->DriverWndProc(hWnd, msg, wParam, lParam);
}
