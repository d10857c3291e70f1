// A test window holding one of the kit's lists (the list, the touch list or the combo), found
// by its name, with the list's "itemselect" notifications kept as (new index, previous one).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "kit2_support.h"

namespace duilib_test {

template <class List>
class ListTestBase : public ControlsTestBase {
protected:
    // Opens the layout in a window of 300 by 200 and finds the list; the log starts empty.
    void OpenList(const std::wstring& layout, const wchar_t* name = L"list") {
        w = Open(layout, 300, 200);
        list = static_cast<List*>(w->Find(name));
        ASSERT_NE(list, nullptr);
        w->log.clear();
        w->onNotify = [this](DuiLib::TNotifyUI& msg) {
            if (msg.sType == L"itemselect")
                selects.push_back({static_cast<int>(msg.wParam), static_cast<int>(msg.lParam)});
        };
    }
    DuiLib::CControlUI* Row(int i) { return list->GetItemAt(i); }

    TestWindow* w = nullptr;
    List* list = nullptr;
    std::vector<std::pair<int, int>> selects;
};

}  // namespace duilib_test
