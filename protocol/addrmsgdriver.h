#pragma once

// CAddrMsgDriver: the address-book message driver, twin of the terminal driver (see
// msgdriverbase.h for the flow). The address-book controller is a CAddrMsgDriver (second
// base) and its only dispatcher. Its hidden window is the "Static" window "AddrMsgDriver";
// the "ZelAddrbook" handler instance wakes it. Posts always come from 0x021D0000
// (application 541, instance 0); a raw header without destination goes to 0x022A0001.

#include <cstdint>

#include "protocol/msgdriverbase.h"

constexpr uint32_t ADDR_DRIVER_SRC_IID = 0x021D0000;
constexpr uint32_t ADDR_DRIVER_DST_IID = 0x022A0001;

class CAddrMsgDriver : public CMsgDriverBase {
public:
    CAddrMsgDriver();
    ~CAddrMsgDriver() override;

protected:
    uint32_t GetSrcIID() const override { return ADDR_DRIVER_SRC_IID; }
    uint32_t GetDefaultDstIID() const override { return ADDR_DRIVER_DST_IID; }

private:
    friend win32::LRESULT AddrMsgDriverWndProc(win32::HWND, win32::UINT, win32::WPARAM,
                                               win32::LPARAM);
};

// The one address-book driver, set by its constructor and cleared by its destructor.
CAddrMsgDriver* GetAddrMsgDriver();

win32::LRESULT AddrMsgDriverWndProc(win32::HWND hWnd, win32::UINT msg, win32::WPARAM wParam,
                                    win32::LPARAM lParam);
