// What a page demo tells a finger's screen test about one of its lists, on stdout: once
// "LIST <name> <range> <row step>" (the list's vertical scroll range and the distance from a
// row's top to the next line's, design pixels), "PART <label> <left> <top> <right> <bottom>"
// for the list ("list") and each named part of one row, on the screen in design pixels, and
// "WATCHING"; then "SCROLL <name>
// <y>" whenever its vertical scroll position changed (looked at every 20 ms), "ACT <type>
// <sender>" for every notification by which a page acts on a row or its parts (select, tick,
// press, call, choose), and "RELEASED" after each release of the finger has been handled,
// so that every act the release caused is printed before it.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "duilib/ContainerUI.h"
#include "duilib/PaintManagerUI.h"
#include "win32/codepage.h"
#include "win32/messages.h"
#include "win32/window.h"

namespace fingerdemo {

class CFingerWatch : public DuiLib::INotifyUI, public DuiLib::IMessageFilterUI {
public:
    // Watches the list named `list` in the window of pm; prints its range and the places of
    // the parts of its row `row` (label, name of the control in the row) at once. The rows are
    // the list's own, or those of the list named `rows` inside it.
    CFingerWatch(DuiLib::CPaintManagerUI& pm, const wchar_t* list,
                 std::initializer_list<std::pair<const char*, const wchar_t*>> parts, int row = 1,
                 const wchar_t* rows = nullptr)
        : m_pm(pm), m_name(list) {
        s_self = this;
        win32::WNDCLASSEX wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &CFingerWatch::Proc;
        wc.lpszClassName = L"FingerDemoWatch";
        win32::RegisterClassEx(&wc);
        m_hWatch = win32::CreateWindowEx(0, L"FingerDemoWatch", L"", win32::WS_POPUP, 0, 0, 0, 0,
                                         nullptr, nullptr, nullptr, nullptr);
        win32::SetTimer(m_hWatch, 1, 20, nullptr);
        m_pm.AddNotifier(this);
        m_pm.AddMessageFilter(this);
        DuiLib::CContainerUI* scrolled = List();
        DuiLib::CContainerUI* c = rows != nullptr ? Container(rows) : scrolled;
        DuiLib::CControlUI* pRow = c != nullptr ? c->GetItemAt(row) : nullptr;
        if (pRow == nullptr || scrolled == nullptr) return;
        m_nLast = scrolled->GetScrollPos().cy;
        int step = 0;
        for (int i = 0; i < c->GetCount(); ++i) {
            const int d = c->GetItemAt(i)->GetPos().top - pRow->GetPos().top;
            if (d > 0 && (step == 0 || d < step)) step = d;
        }
        std::printf("LIST %s %d %d\n", Utf8(m_name).c_str(),
                    static_cast<int>(scrolled->GetScrollRange().cy), step);
        win32::RECT window{};
        win32::GetWindowRect(m_pm.GetPaintWindow(), &window);
        auto print = [&](const char* label, const win32::RECT& rc) {
            std::printf(
                "PART %s %ld %ld %ld %ld\n", label, static_cast<long>(rc.left + window.left),
                static_cast<long>(rc.top + window.top), static_cast<long>(rc.right + window.left),
                static_cast<long>(rc.bottom + window.top));
        };
        print("list", scrolled->GetPos());
        for (const auto& [label, name] : parts) {
            DuiLib::CControlUI* part = m_pm.FindSubControlByName(pRow, name);
            print(label, part != nullptr ? part->GetPos() : win32::RECT{});
        }
        std::printf("WATCHING\n");
        std::fflush(stdout);
    }
    ~CFingerWatch() override {
        m_pm.RemoveNotifier(this);
        m_pm.RemoveMessageFilter(this);
        s_self = nullptr;
    }

    void Notify(DuiLib::TNotifyUI& msg) override {
        for (std::wstring_view type : {L"itemselect", L"itemclick", L"itemdown", L"itemactivate",
                                       L"click", L"buttondown", L"selectchanged"}) {
            if (msg.sType != type) continue;
            std::printf("ACT %s %s\n", Utf8(msg.sType).c_str(),
                        Utf8(msg.pSender != nullptr ? msg.pSender->GetName() : L"").c_str());
            std::fflush(stdout);
        }
    }
    win32::LRESULT MessageHandler(win32::UINT uMsg, win32::WPARAM, win32::LPARAM,
                                  bool& /*bHandled*/) override {
        // Posted now, handled after the release's own dispatch.
        if (uMsg == win32::WM_LBUTTONUP) win32::PostMessage(m_hWatch, kReleased, 0, 0);
        return 0;
    }

private:
    static constexpr win32::UINT kReleased = win32::WM_USER + 85;

    static std::string Utf8(std::wstring_view text) {
        return win32::WideToUtf8(std::wstring(text));
    }
    DuiLib::CContainerUI* Container(const wchar_t* name) {
        DuiLib::CControlUI* c = m_pm.FindControl(name);
        return c != nullptr ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container"))
                            : nullptr;
    }
    DuiLib::CContainerUI* List() { return Container(m_name.c_str()); }
    void Look() {
        DuiLib::CContainerUI* c = List();
        if (c == nullptr || c->GetScrollPos().cy == m_nLast) return;
        m_nLast = c->GetScrollPos().cy;
        std::printf("SCROLL %s %d\n", Utf8(m_name).c_str(), m_nLast);
        std::fflush(stdout);
    }
    static win32::LRESULT Proc(win32::HWND hwnd, win32::UINT msg, win32::WPARAM wParam,
                               win32::LPARAM lParam) {
        if (s_self != nullptr && msg == win32::WM_TIMER) {
            s_self->Look();
            return 0;
        }
        if (s_self != nullptr && msg == kReleased) {
            s_self->Look();
            std::printf("RELEASED\n");
            std::fflush(stdout);
            return 0;
        }
        return win32::DefWindowProc(hwnd, msg, wParam, lParam);
    }

    static inline CFingerWatch* s_self = nullptr;
    DuiLib::CPaintManagerUI& m_pm;
    std::wstring m_name;
    win32::HWND m_hWatch = nullptr;
    int m_nLast = 0;
};

}  // namespace fingerdemo
