#pragma once

// CZelMsgDriver: the terminal message driver, on the UI thread. The terminal session is a
// CZelMsgDriver (its second base); every controller sends through it. Its hidden window is
// the "Static" window "ZelMsgDriver"; the "ZelLib1.0" handler instance wakes it. How
// messages flow and in which order they are dispatched: msgdriverbase.h.

#include <atomic>
#include <cstdint>

#include "protocol/msgdriverbase.h"

class CZelMsgDriver : public CMsgDriverBase {
public:
    CZelMsgDriver();
    ~CZelMsgDriver() override;

    void SetAppId(uint16_t wAppId) { m_wAppId = wAppId; }
    uint16_t GetAppId() const { return m_wAppId; }
    void SetDstIID(uint32_t dwIID) { m_dwDstIID = dwIID; }
    uint32_t GetDstIID() const { return m_dwDstIID; }

    // Hooks run on window messages UM_ZEL_HOOK and UM_ZEL_HOOKPARAM; nothing here.
    virtual void OnUserMsg() {}
    virtual void OnUserMsgParam(win32::WPARAM /*wParam*/) {}

    // Registers the trace names of the terminal protocol with CMsgPrint.
    static void RegEventNames();

protected:
    uint32_t GetSrcIID() const override { return static_cast<uint32_t>(m_wAppId) << 16; }
    uint32_t GetDefaultDstIID() const override { return m_dwDstIID; }
    bool OnDriverWndMsg(win32::UINT msg, win32::WPARAM wParam) override;

private:
    friend win32::LRESULT ZelMsgDriverWndProc(win32::HWND, win32::UINT, win32::WPARAM,
                                              win32::LPARAM);

    uint16_t m_wAppId = 0;
    uint32_t m_dwDstIID = 0x022A0001;
};

// The one terminal driver, set by its constructor and cleared by its destructor.
CZelMsgDriver* GetZelMsgDriver();

win32::LRESULT ZelMsgDriverWndProc(win32::HWND hWnd, win32::UINT msg, win32::WPARAM wParam,
                                   win32::LPARAM lParam);
