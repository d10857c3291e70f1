/*
 * Checks how message maps route notifications and window messages to handler methods, and how
 * logic objects are created by name. Two logic classes with overlapping rows append to the shared
 * log g_calls; the fixture holds one object of each in a fixed order, passes messages along them,
 * and the tests compare the log. Within one map the first matching row decides, so the order of
 * the rows matters. Between logics, a window message stops at the one that sets the handled flag,
 * while a notification goes on to the rest.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duilib/ControlUI.h"
#include "uiframe/AppFrame.h"
#include "uiframe/LogicManager.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"
#include "test_support.h"

using namespace AppFrame;
using DuiLib::LPARAM;
using DuiLib::TNotifyUI;
using DuiLib::WPARAM;

namespace {

std::vector<std::string> g_calls;

// The Singleton base makes the latest living object reachable through GetInstance, which the last
// test relies on.
class CFirstLogic : public CNotifyUIImpl, public AutoUIFactory::Singleton<CFirstLogic> {
    APPFRAME_DECLARE_MSG_MAP()
public:
    // The comma operator logs the call first and then yields true as the return value.
    bool OnClickA(TNotifyUI&) { return g_calls.emplace_back("first.OnClickA"), true; }
    bool OnClickAAgain(TNotifyUI&) { return g_calls.emplace_back("first.OnClickAAgain"), true; }
    bool OnNoArg() { return g_calls.emplace_back("first.OnNoArg"), true; }
    bool OnZero(WPARAM, LPARAM, bool&) { return g_calls.emplace_back("first.OnZero"), true; }
    bool OnShared(WPARAM w, LPARAM, bool& handled) {
        g_calls.emplace_back("first.OnShared");
        // Writes the flag both ways: wParam 1 claims the message, any other value leaves it open
        // to later logics.
        handled = (w == 1);
        return true;
    }
};

// Tests read the entries by index (1, 5 and 6), so inserting or moving a row means changing them
// too. The second row repeats the first one's type and sender and is therefore shadowed by it.
APPFRAME_BEGIN_MSG_MAP(CFirstLogic)
MSG_NOTIFY(L"click", L"btnA", OnClickA)
MSG_NOTIFY(L"click", L"btnA", OnClickAAgain)
MSG_NOARG(L"selectchanged", L"optB", OnNoArg)
MSG_NOTIFY(L"click", L"", OnClickA)  // id 0: stops a message 0 before the row below
MSG_WNDMSG(0, OnZero)
MSG_WNDMSG(0x0906, OnShared)
APPFRAME_END_MSG_MAP()

class CSecondLogic : public CNotifyUIImpl {
    APPFRAME_DECLARE_MSG_MAP()
public:
    // Logs wParam to show that the notification's fields arrive: 5 gives "second.OnClickA:5".
    bool OnClickA(TNotifyUI& msg) {
        return g_calls.emplace_back("second.OnClickA:" + std::to_string(msg.wParam)), true;
    }
    // Leaves the flag as it finds it.
    bool OnShared(WPARAM, LPARAM, bool&) { return g_calls.emplace_back("second.OnShared"), true; }
};

// Shares the click row and 0x0906 with the first map, so the log shows whether the second logic
// was reached.
APPFRAME_BEGIN_MSG_MAP(CSecondLogic)
MSG_NOTIFY(L"click", L"btnA", OnClickA)
MSG_WNDMSG(0x0906, OnShared)
APPFRAME_END_MSG_MAP()

class MessageMaps : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        button.SetName(L"btnA");
        option.SetName(L"optB");
    }
    TNotifyUI Notification(const wchar_t* type, DuiLib::CControlUI* sender, WPARAM w = 0) {
        TNotifyUI msg;
        msg.sType = type;
        msg.pSender = sender;
        msg.wParam = w;
        return msg;
    }
    // What the paint manager does: every logic in binding order, messages until handled.
    void NotifyAll(TNotifyUI msg) {
        for (CNotifyUIImpl* logic : logics) logic->Notify(msg);
    }
    void SendToAll(DuiLib::UINT id, WPARAM w) {
        // One flag serves the whole walk and is tested after each logic; the handler's return
        // value plays no part.
        bool handled = false;
        for (CNotifyUIImpl* logic : logics) {
            logic->MessageHandler(id, w, 0, handled);
            if (handled) break;
        }
    }
    CFirstLogic first;
    CSecondLogic second;
    // The order here is the binding order. The objects are members of the fixture, so nothing may
    // delete them through these pointers.
    std::vector<CNotifyUIImpl*> logics{&first, &second};
    DuiLib::CControlUI button;
    DuiLib::CControlUI option;
};

TEST_F(MessageMaps, FirstMatchingRowOfEachLogicRunsInBindingOrder) {
    NotifyAll(Notification(L"click", &button, 5));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first.OnClickA", "second.OnClickA:5"}));
}

TEST_F(MessageMaps, NamesAndTypesMatchExactly) {
    NotifyAll(Notification(L"Click", &button));
    // Now the type is right and only the case of the sender's name differs.
    option.SetName(L"btna");
    NotifyAll(Notification(L"click", &option));
    NotifyAll(Notification(L"click", nullptr));  // no sender: nothing
    EXPECT_TRUE(g_calls.empty());
    // The sender's current name counts, so after this renaming the same control matches the
    // selectchanged row.
    option.SetName(L"optB");
    NotifyAll(Notification(L"selectchanged", &option));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first.OnNoArg"}));
}

TEST_F(MessageMaps, MessageStopsAtTheFirstRowOfItsIdWhateverItsKind) {
    // OnZero has a row for message 0, yet the log stays empty: the search does not go on past a
    // row with the right id but the wrong kind.
    SendToAll(0, 0);
    EXPECT_TRUE(g_calls.empty());
    // Neither map has a row for this id.
    SendToAll(0x0907, 0);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(MessageMaps, HandledFlagStopsLaterLogics) {
    // With wParam 0 the first logic leaves the flag false, so the second one runs too.
    SendToAll(0x0906, 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first.OnShared", "second.OnShared"}));
    g_calls.clear();
    SendToAll(0x0906, 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first.OnShared"}));
}

TEST_F(MessageMaps, RowsKeepTheirHandlerNamesAndTheBaseHasNoMap) {
    const TMsgMap* map = first.GetMessageMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->pBaseMap, CNotifyUIImpl::BaseMessageMap());
    EXPECT_EQ(std::wstring(map->pEntries[1].m_szHandlerName), L"OnClickAAgain");
    EXPECT_EQ(map->pEntries[5].m_dwMsgID, 0x0906u);
    EXPECT_EQ(map->pEntries[5].m_nType, emMsgMapWndMsg);
    // The map has six rows, 0 to 5; the entry after them has no handler and marks the end.
    EXPECT_EQ(map->pEntries[6].m_pfnHandler, nullptr);
    CNotifyUIImpl plain;
    EXPECT_EQ(plain.GetMessageMap(), nullptr);
    TNotifyUI click = Notification(L"click", &button);
    // Without a map, a notification and a window message both pass through with no effect.
    plain.Notify(click);
    bool handled = false;
    EXPECT_EQ(plain.MessageHandler(0x0906, 0, 0, handled), 0);
    // The base answers 1 here but 0 in the other two hooks, and it accepts a null message.
    EXPECT_EQ(plain.TranslateAccelerator(nullptr), 1);
    EXPECT_EQ(plain.PreMessageHandler(nullptr), 0);
}

TEST(LogicObjects, EveryGetLogicMakesANewObjectAndTheInstanceIsTheLatestAlive) {
    uiframe_test::AppFrameScope scope;
    ILogicFactory::GetInstance()->RegisterLogic(L"CFirstLogic",
                                                []() -> CNotifyUIImpl* { return new CFirstLogic; });
    // The first registration of a name wins. Had this one replaced it, GetLogic would return null
    // below.
    ILogicFactory::GetInstance()->RegisterLogic(L"CFirstLogic",
                                                []() -> CNotifyUIImpl* { return nullptr; });
    ILogicFactory::GetInstance()->RegisterLogic(L"CNull", nullptr);
    // Registering a creator does not run it, so there is no instance yet.
    EXPECT_EQ(CFirstLogic::GetInstance(), nullptr);
    // The objects belong to the caller, who deletes them below.
    CNotifyUIImpl* a = ILogicManager::GetInstance()->GetLogic(L"CFirstLogic");
    CNotifyUIImpl* b = ILogicManager::GetInstance()->GetLogic(L"CFirstLogic");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(CFirstLogic::GetInstance(), b);
    delete a;  // an older object leaves the instance alone
    EXPECT_EQ(CFirstLogic::GetInstance(), b);
    delete b;
    EXPECT_EQ(CFirstLogic::GetInstance(), nullptr);
    // Names match by exact case, and a name with a null creator gives null just like an unknown
    // one.
    EXPECT_EQ(ILogicManager::GetInstance()->GetLogic(L"cfirstlogic"), nullptr);
    EXPECT_EQ(ILogicManager::GetInstance()->GetLogic(L"CNull"), nullptr);
    EXPECT_EQ(ILogicManager::GetInstance()->GetLogic(L""), nullptr);
}

}  // namespace
