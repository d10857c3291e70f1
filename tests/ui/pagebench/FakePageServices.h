// A fake of the services every page shares, for tests that make a page's logic with fakes
// instead of running it on the bench: it records each call as one line of text and answers from
// its public members. A page's own fake derives from it with the page's interface:
//
//   class FakeConfMsgServices : public pagebench::CFakePageServices<IConfMsgDlgServices> {};
//   FakeConfMsgServices services;
//   CConfMsgDlgLogic logic(services);
//   logic.AddMsg(L"x", 1);
//   EXPECT_EQ(services.calls, (std::vector<std::wstring>{L"slidebottom ConfMsgDlg 1"}));
#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/PageServices.h"

namespace pagebench {

template <class I>
class CFakePageServices : public I {
public:
    void AddWindow(win32::HWND) override { Log(L"addwindow"); }
    void RemoveWindow(win32::HWND) override { Log(L"removewindow"); }
    void PostToAllWindows(uint32_t msg, win32::WPARAM wParam, win32::LPARAM lParam) override {
        Log(L"post " + std::to_wstring(msg) + L" " + std::to_wstring(wParam) + L" " +
            std::to_wstring(lParam));
    }
    void ShowTouchKeyboard() override { Log(L"keyboard"); }
    bool ShowMessageBox(const std::wstring& text, bool bShowCancel, const std::wstring&,
                        const std::wstring&) override {
        Log(L"box " + text + (bShowCancel ? L" [cancel]" : L""));
        return Answer();
    }
    bool ShowConfMessageBox(const std::wstring& text, bool bShowCancel, const std::wstring&,
                            const std::wstring&) override {
        Log(L"confbox " + text + (bShowCancel ? L" [cancel]" : L""));
        return Answer();
    }
    bool ShowWindow(std::wstring_view name, bool bShow) override {
        Log(L"show " + std::wstring(name) + (bShow ? L" 1" : L" 0"));
        if (bShow) {
            visible.insert(std::wstring(name));
        } else {
            visible.erase(std::wstring(name));
        }
        return true;
    }
    bool IsWindowVisible(std::wstring_view name) override {
        return visible.count(std::wstring(name)) != 0;
    }
    bool SlideWindowBottom(std::wstring_view name, bool bIn) override {
        return Slide(L"slidebottom ", name, bIn);
    }
    bool SlideWindowLeft(std::wstring_view name, bool bIn) override {
        return Slide(L"slideleft ", name, bIn);
    }
    bool SlideWindowRight(std::wstring_view name, bool bIn) override {
        return Slide(L"slideright ", name, bIn);
    }
    bool SlideWindowScreenLeft(std::wstring_view name, bool bIn) override {
        return Slide(L"slidescreenleft ", name, bIn);
    }
    bool DoCase(std::wstring_view window, std::wstring_view caseName) override {
        Log(L"case " + std::wstring(window) + L" " + std::wstring(caseName));
        return true;
    }

    void Log(std::wstring line) { calls.push_back(std::move(line)); }
    size_t Count(const std::wstring& line) const {
        size_t n = 0;
        for (const std::wstring& c : calls)
            if (c == line) ++n;
        return n;
    }

    std::vector<std::wstring> calls;
    std::set<std::wstring> visible;
    // Answers of the next boxes (true OK); OK once used up.
    std::deque<bool> boxAnswers;

private:
    bool Answer() {
        if (boxAnswers.empty()) return true;
        bool a = boxAnswers.front();
        boxAnswers.pop_front();
        return a;
    }
    bool Slide(const wchar_t* what, std::wstring_view name, bool bIn) {
        Log(what + std::wstring(name) + (bIn ? L" 1" : L" 0"));
        return true;
    }
};

}  // namespace pagebench
