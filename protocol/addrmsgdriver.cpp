/*
 * Routes a plain window procedure to the one live address-book driver through an atomic pointer,
 * which the constructor publishes and the destructor withdraws.
 */
#include "protocol/addrmsgdriver.h"

#include <atomic>

namespace {

std::atomic<CAddrMsgDriver*> g_pAddrMsgDriver{nullptr};

}  // namespace

CAddrMsgDriver* GetAddrMsgDriver() {
    return g_pAddrMsgDriver.load();
}

CAddrMsgDriver::CAddrMsgDriver()
    : CMsgDriverBase(L"AddrMsgDriver", AddrMsgDriverWndProc, ZelAddrbookAppData()) {
    g_pAddrMsgDriver.store(this);
}

CAddrMsgDriver::~CAddrMsgDriver() {
    CAddrMsgDriver* self = this;
    // Clears the pointer only if it still names this object, so a driver constructed later stays
    // registered.
    g_pAddrMsgDriver.compare_exchange_strong(self, nullptr);
}

win32::LRESULT AddrMsgDriverWndProc(win32::HWND hWnd, win32::UINT msg, win32::WPARAM wParam,
                                    win32::LPARAM lParam) {
    CAddrMsgDriver* driver = g_pAddrMsgDriver.load();
    // Null while the base constructor is still setting up the window and after the destructor has
    // withdrawn the driver.
    if (driver == nullptr) return 0;
    return driver->DriverWndProc(hWnd, msg, wParam, lParam);
}
