// The call page's and the editor's editing buttons on the shipped skin: a button the page
// disables looks disabled (a background of its own), so that "修改" and "删除" with nothing
// ticked do not look ready to press.
#include <gtest/gtest.h>

#include <string>

#include "duilib/ButtonUI.h"
#include "tests/ui/addrbook/addrbook_bench.h"
#include "tests/ui/addrbook/addredit_bench.h"

namespace {

// The button's disabled background: set, and not its enabled one.
void ExpectOwnDisabledLook(DuiLib::CControlUI* control, const std::wstring& name) {
    auto* button = static_cast<DuiLib::CButtonUI*>(control);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_NE(button->GetDisabledBkColor(), 0u) << name;
    EXPECT_NE(button->GetDisabledBkColor(), button->GetBkColor()) << name;
}

TEST(AddrBookLook, TheCallPagesEditingButtonsLookDisabledWithNothingTicked) {
    addrbooktest::CAddrBench b;
    b.Open();
    for (std::wstring_view name : {kBtnModify, kBtnDelete}) {
        EXPECT_FALSE(b.Enabled(name)) << std::wstring(name);
        ExpectOwnDisabledLook(b.bench.Find(addrbooktest::kPage, name), std::wstring(name));
    }
    ExpectOwnDisabledLook(b.bench.Find(addrbooktest::kPage, kBtnRefresh), L"BtnRefresh");
}

TEST(AddrBookLook, TheEditorsCopyAndMoveLookDisabledWithNothingTicked) {
    addredittest::CEditBench b;
    b.Open();
    for (EmAddrEditName name : {nmAeBtnCopy, nmAeBtnCut})
        ExpectOwnDisabledLook(b.bench.Find(addredittest::kEditWnd, addredittest::Nm(name)),
                              std::wstring(addredittest::Nm(name)));
}

}  // namespace
