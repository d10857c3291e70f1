// The facades' way out to the UI in tests (both CCommonInterface::SetFacadeUI and
// CCurlInterface::SetFacadeUI take it).
#pragma once

#include "app/FacadeUI.h"

namespace apptest {

// The facade's way out to the UI in tests: ids go to a function, questions to another (declined
// without one).
class FacadeUIStub : public IFacadeUI {
public:
    using PostFn = void (*)(uint32_t, win32::WPARAM, win32::LPARAM);
    using AskFn = bool (*)(const wchar_t*, bool);
    explicit FacadeUIStub(PostFn post = nullptr, AskFn ask = nullptr) : m_post(post), m_ask(ask) {}
    void PostToBus(uint32_t m, win32::WPARAM w, win32::LPARAM l) override {
        if (m_post != nullptr) m_post(m, w, l);
    }
    bool AskQuestion(const wchar_t* text, bool showCancel) override {
        return m_ask != nullptr && m_ask(text, showCancel);
    }

    PostFn m_post;
    AskFn m_ask;
};

}  // namespace apptest
