/*
 * Types into and clicks on edit controls in a real window, then checks their text, caret,
 * selection and notifications. Input is injected as keys, characters or mouse events and runs
 * through the message loop, so the results depend on the queue being emptied before each check.
 * The first fixture works on single fields with different restrictions. The second opens a form
 * and checks how Tab moves the focus between fields and what Ctrl turns letters into.
 */
#include <gtest/gtest.h>

#include "duilib/EditUI.h"
#include "kit2_support.h"

using namespace DuiLib;
using duilib_test::TestWindow;

namespace {

const wchar_t* kEditLayout =
    L"<Window size=\"400,300\"><VerticalLayout>"
    L"<Edit name=\"ed\" height=\"30\" maxchar=\"8\" tipvalue=\"input here\"/>"
    L"<Edit name=\"pw\" height=\"30\" password=\"true\"/>"
    L"<Edit name=\"num\" height=\"30\" numberonly=\"true\"/>"
    L"<Edit name=\"ro\" height=\"30\" readonly=\"true\" text=\"fixed\"/>"
    L"<Control/></VerticalLayout></Window>";

// Opens the layout for each test and records the focus messages the edits post to their window.
class EditTest : public duilib_test::ControlsTestBase {
protected:
    void SetUp() override {
        w = Open(kEditLayout);
        w->onMessage = [this](UINT msg, WPARAM wp, LPARAM lp, LRESULT&) {
            if (msg == UI_EDIT_SET_FOCUS) posts.push_back({wp, lp});
            // False lets the message go on to its normal handling; the handler only watches.
            return false;
        };
        ed = static_cast<CEditUI*>(w->Find(L"ed"));
        ASSERT_NE(ed, nullptr);
    }
    CEditUI* Edit(const wchar_t* name) { return static_cast<CEditUI*>(w->Find(name)); }
    TestWindow* w = nullptr;
    CEditUI* ed = nullptr;
    std::vector<std::pair<WPARAM, LPARAM>> posts;
};

TEST_F(EditTest, TypingInsertsAtTheCaretAndNotifiesEachChange) {
    ClickAt(w, ed);
    EXPECT_EQ(w->Log({L"setfocus"}), std::vector<std::wstring>{L"setfocus:ed"});
    // The caret is at 3 after "abd" and at 2 after Left, so "c" lands before "d" and leaves the
    // caret at 3. Four characters typed make four notifications.
    Type(L"abd");
    Key(win32::VK_LEFT);
    Type(L"c");
    EXPECT_EQ(ed->GetText(), L"abcd");
    EXPECT_EQ(ed->GetCaret(), 3);
    EXPECT_EQ(w->Log({L"textchanged"}).size(), 4u);
    // Backspace arrives as a character and removes what is before the caret, while Delete below is
    // a key and removes what is after it.
    win32::InjectChar(L'\b');
    win32::PumpUntilIdle();
    EXPECT_EQ(ed->GetText(), L"abd");
    Key(win32::VK_HOME);
    Key(win32::VK_DELETE);
    EXPECT_EQ(ed->GetText(), L"bd");
}

TEST_F(EditTest, ChineseTextFromTheInputMethodIsInsertedWhole) {
    ed->SetFocus();
    Type(L"会议室");
    EXPECT_EQ(ed->GetText(), L"会议室");
    ed->ReplaceSel(L"控制台");
    EXPECT_EQ(ed->GetText(), L"会议室控制台");
    // The caret counts characters, 3 + 3, not bytes.
    EXPECT_EQ(ed->GetCaret(), 6);
}

TEST_F(EditTest, MaximumLengthRefusesFurtherInputAndCutsSetText) {
    ed->SetFocus();
    Type(L"123456789");
    // The ninth character is refused and the first eight stay; nothing is pushed out to make room.
    EXPECT_EQ(ed->GetText(), L"12345678");
    ed->SetSel(0, 2);
    ed->ReplaceSel(L"abcdef");  // two replaced, room for two more only
    EXPECT_EQ(ed->GetText(), L"ab345678");
    ed->SetText(L"0123456789");
    EXPECT_EQ(ed->GetText(), L"01234567");
}

TEST_F(EditTest, SelectionIsReplacedByTypingAndSelAllFocuses) {
    ed->SetText(L"hello");
    // Setting the text must not take the focus, so the focus seen next comes from selecting all.
    EXPECT_EQ(w->pm.GetFocus(), nullptr);
    ed->SetSelAll();
    EXPECT_EQ(w->pm.GetFocus(), ed);
    EXPECT_EQ(ed->GetSelText(), L"hello");
    Type(L"x");
    EXPECT_EQ(ed->GetText(), L"x");
    // Shift+Left extends to the left.
    Type(L"yz");
    // Shift is held down through both Left keys, so the caret goes from 3 to 1 in "xyz" and the
    // selection grows to "yz".
    win32::InjectKey(win32::WM_KEYDOWN, win32::VK_SHIFT);
    Key(win32::VK_LEFT);
    Key(win32::VK_LEFT);
    win32::InjectKey(win32::WM_KEYUP, win32::VK_SHIFT);
    win32::PumpUntilIdle();
    EXPECT_EQ(ed->GetSelText(), L"yz");
}

TEST_F(EditTest, PasswordModeMasksWhatIsDrawnButKeepsTheText) {
    CEditUI* pw = Edit(L"pw");
    pw->SetFocus();
    Type(L"s3cret");
    EXPECT_EQ(pw->GetText(), L"s3cret");
    // One star for each of the six characters.
    EXPECT_EQ(pw->GetDisplayText(), L"******");
}

TEST_F(EditTest, ReturnNotifiesAndDoesNotChangeTheText) {
    ed->SetFocus();
    Type(L"ab");
    // Drops the entries made by typing, so the comparison of the whole log also shows that Return
    // causes no textchanged.
    w->log.clear();
    Key(win32::VK_RETURN);  // the message loop turns the key into '\r'
    EXPECT_EQ(w->log, std::vector<std::wstring>{L"return:ed"});
    EXPECT_EQ(ed->GetText(), L"ab");
}

TEST_F(EditTest, TakingTheFocusPostsTheEditFocusMessageToTheWindow) {
    ed->SetFocus();
    // The message is posted and not sent, so it reaches the window only when the queue is handled.
    win32::PumpUntilIdle();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0], std::make_pair(WPARAM{0}, LPARAM{0}));
    Edit(L"pw")->SetFocus();
    win32::PumpUntilIdle();
    EXPECT_EQ(posts.size(), 2u);
    EXPECT_EQ(w->Log({L"killfocus"}), std::vector<std::wstring>{L"killfocus:ed"});
}

TEST_F(EditTest, SetTextNotifiesOnlyAChange) {
    ed->SetText(L"abc");
    ed->SetText(L"abc");
    // The field starts empty, so the first call is a change and the second, with equal text, is
    // silent.
    EXPECT_EQ(w->Log({L"textchanged"}).size(), 1u);
}

TEST_F(EditTest, NumberOnlyAndReadOnlyRefuseInput) {
    CEditUI* num = Edit(L"num");
    num->SetFocus();
    Type(L"1a2-3");
    EXPECT_EQ(num->GetText(), L"123");
    CEditUI* ro = Edit(L"ro");
    ro->SetFocus();
    Type(L"zz");
    // Backspace would change the text too, so a read-only field has to refuse it like a letter.
    win32::InjectChar(L'\b');
    win32::PumpUntilIdle();
    EXPECT_EQ(ro->GetText(), L"fixed");
}

TEST_F(EditTest, ControlCharactersAndCtrlLettersAreNotText) {
    ed->SetFocus();
    // Tab and Escape come as characters here, not as keys, so the edit itself has to leave them
    // out.
    Type(L"a\tb\x1b");
    EXPECT_EQ(ed->GetText(), L"ab");
    win32::InjectKey(win32::WM_KEYDOWN, win32::VK_CONTROL);
    Key('A');  // select all, and the 'a' the loop makes of it is no text
    win32::InjectKey(win32::WM_KEYUP, win32::VK_CONTROL);
    win32::PumpUntilIdle();
    EXPECT_EQ(ed->GetText(), L"ab");
    EXPECT_EQ(ed->GetSelText(), L"ab");
}

TEST_F(EditTest, ClickPlacesTheCaretAndDragSelects) {
    ed->SetText(L"abcdefgh");
    win32::RECT rc = ed->GetPos();
    int y = (rc.top + rc.bottom) / 2;
    // One pixel from the left edge is before the first character, which gives caret 0.
    Click(w->GetHWND(), rc.left + 1, y);
    EXPECT_EQ(ed->GetCaret(), 0);
    Mouse(w->GetHWND(), win32::WM_LBUTTONDOWN, rc.left + 1, y);
    // Far to the right of the text, so the selection stops at its end and covers all eight
    // characters.
    Mouse(w->GetHWND(), win32::WM_MOUSEMOVE, rc.right - 2, y);
    Mouse(w->GetHWND(), win32::WM_LBUTTONUP, rc.right - 2, y);
    EXPECT_EQ(ed->GetSelText(), L"abcdefgh");
}

}  // namespace

namespace {

// A login page: address, user and password fields, then its button and a combo.
const wchar_t* kFormLayout =
    L"<Window size=\"400,300\"><VerticalLayout>"
    L"<Edit name=\"addr\" height=\"30\"/><Label text=\"-\" height=\"20\"/>"
    L"<Edit name=\"user\" height=\"30\"/>"
    L"<Edit name=\"off\" height=\"30\" enabled=\"false\"/>"
    L"<Edit name=\"hidden\" height=\"30\" visible=\"false\"/>"
    L"<HorizontalLayout height=\"30\"><Edit name=\"pwd\" password=\"true\"/>"
    L"<Button name=\"login\" text=\"Login\" width=\"80\"/></HorizontalLayout>"
    L"<Combo name=\"cb\" height=\"30\"><ListLabelElement text=\"a\"/></Combo>"
    L"<Control/></VerticalLayout></Window>";

class FormTest : public duilib_test::ControlsTestBase {
protected:
    void SetUp() override { w = Open(kFormLayout); }
    std::wstring Focused() {
        CControlUI* focus = w->pm.GetFocus();
        // Gives a readable name when nothing has the focus, so a failed check prints it instead of
        // reading through null.
        return focus ? focus->GetName() : L"(none)";
    }
    static void ShiftTab() {
        win32::InjectKey(win32::WM_KEYDOWN, win32::VK_SHIFT);
        Key(win32::VK_TAB);
        win32::InjectKey(win32::WM_KEYUP, win32::VK_SHIFT);
        win32::PumpUntilIdle();
    }
    TestWindow* w = nullptr;
};

TEST_F(FormTest, TabMovesTheFocusToTheNextFieldSoEachTextLandsInItsOwn) {
    ClickAt(w, w->Find(L"addr"));
    Type(L"10.1.2.3");
    Key(win32::VK_TAB);
    Type(L"admin");
    Key(win32::VK_TAB);
    Type(L"secret");
    EXPECT_EQ(w->Find(L"addr")->GetText(), L"10.1.2.3");
    EXPECT_EQ(w->Find(L"user")->GetText(), L"admin");
    EXPECT_EQ(w->Find(L"pwd")->GetText(), L"secret");
    // Disabled and hidden fields and labels are passed over; the order goes round.
    std::vector<std::wstring> order;
    // The focus is on pwd, so Tab goes to login and cb, then round to addr and user. Buttons and
    // combos take part in the order as well as edits.
    for (int i = 0; i < 4; ++i) {
        Key(win32::VK_TAB);
        order.push_back(Focused());
    }
    EXPECT_EQ(order, (std::vector<std::wstring>{L"login", L"cb", L"addr", L"user"}));
    ShiftTab();
    EXPECT_EQ(Focused(), L"addr");
    ShiftTab();
    EXPECT_EQ(Focused(), L"cb");
}

TEST_F(FormTest, TabWithoutAFocusStartsAtTheFirstOrLastField) {
    Key(win32::VK_TAB);
    EXPECT_EQ(Focused(), L"addr");
    // Without a focus there is no field to go on from, so Shift+Tab begins at the end of the
    // order.
    w->pm.SetFocus(nullptr);
    ShiftTab();
    EXPECT_EQ(Focused(), L"cb");
}

TEST_F(FormTest, CtrlLettersArriveAsControlCharacters) {
    std::vector<WPARAM> chars;
    w->onMessage = [&](UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
        if (msg == win32::WM_CHAR) chars.push_back(wParam);
        return false;
    };
    auto* addr = static_cast<CEditUI*>(w->Find(L"addr"));
    addr->SetText(L"abc");
    addr->SetFocus();
    win32::InjectKey(win32::WM_KEYDOWN, win32::VK_CONTROL);
    Key('A');
    Key('Z');
    // Ctrl with a digit gives no character, so it leaves no entry between 26 and the "b".
    Key('1');
    win32::InjectKey(win32::WM_KEYUP, win32::VK_CONTROL);
    Key('B');
    // Ctrl with a letter gives its place in the alphabet, A as 1 and Z as 26. Once Ctrl is up, B
    // is an ordinary small letter, as Shift is not held.
    EXPECT_EQ(chars, (std::vector<WPARAM>{1, 26, L'b'}));
    EXPECT_EQ(addr->GetSelText(), L"");  // "b" replaced the selection Ctrl+A made
    EXPECT_EQ(addr->GetText(), L"b");
}

}  // namespace
