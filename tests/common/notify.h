// The kit's notifications as the tests send them, in place of a tap or the kit itself (a click,
// an item chosen, a drag, a focus change). The kit's SendNotify answers whether the sender
// outlived the listeners (a handler may remove it), and its own callers must look before they
// touch the sender again. A test looks through one of these two:
// - Notify: the sender is expected to stay, as for almost every tap on a page (a handler that
//   removed the control it was tapped on is a failure of the test);
// - NotifyMayRemove: the result is handed back for a sender a handler may take away (a box's
//   button that closes its window, a row the notice redraws) and for the programs without
//   GoogleTest (demos, benchmarks), which drop it: they only drive the screen.
// A test of whether a handler removes its sender compares SendNotify's result itself.
#pragma once

#include <gtest/gtest.h>

#include <source_location>
#include <string_view>

#include "duilib/PaintManagerUI.h"
#include "win32/codepage.h"

namespace zel_test {

using EmSendResult = DuiLib::CPaintManagerUI::EmSendResult;

// Sends the notification of type from control (null: none) through pm; the result is the
// caller's to use or drop.
inline EmSendResult NotifyMayRemove(DuiLib::CPaintManagerUI& pm, DuiLib::CControlUI* control,
                                    std::wstring_view type, DuiLib::WPARAM wParam = 0,
                                    DuiLib::LPARAM lParam = 0) {
    return pm.SendNotify(control, type, wParam, lParam);
}
inline EmSendResult NotifyMayRemove(DuiLib::CPaintManagerUI& pm, DuiLib::TNotifyUI& msg) {
    return pm.SendNotify(msg);
}

// Sends the notification of type from control (null: none) through pm and expects the control
// to outlive it; a failure names the caller's line.
inline void Notify(DuiLib::CPaintManagerUI& pm, DuiLib::CControlUI* control, std::wstring_view type,
                   DuiLib::WPARAM wParam = 0, DuiLib::LPARAM lParam = 0,
                   const std::source_location& where = std::source_location::current()) {
    if (pm.SendNotify(control, type, wParam, lParam) == EmSendResult::senderAlive) return;
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << "a handler of \"" << win32::WideToUtf8(type) << "\" removed the control it came from";
}

}  // namespace zel_test
