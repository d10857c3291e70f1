// CNotifyUIImpl: the base of every logic class, and the static message maps that route a
// window's notifications and messages to a logic's member handlers.
//
// A window binds its logics in the order of its index entry. The paint manager calls each
// logic's Notify for every notification of the window, in binding order, and each logic's
// MessageHandler for every message, in the same order until one sets the handled flag.
// Both walk only the class's own entry array (never a base map) and stop at the first row
// that matches:
//   notifications: sender's name and notification type both equal the row's, exactly;
//   messages:      the row's message id equals the message's.
// A matching row of the wrong kind calls nothing.
//
// Declaring a map:
//   class CLoginLogic : public AppFrame::CNotifyUIImpl, public
//   AutoUIFactory::Singleton<CLoginLogic> {
//     APPFRAME_DECLARE_MSG_MAP()
//     bool OnLogin(DuiLib::TNotifyUI& msg);
//     bool OnDisconnect(WPARAM wParam, LPARAM lParam, bool& bHandled);
//   };
//   APPFRAME_BEGIN_MSG_MAP(CLoginLogic)
//     MSG_NOTIFY(L"click", L"BtnLogin", OnLogin)
//     MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
//   APPFRAME_END_MSG_MAP()
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

#include "duilib/PaintManagerUI.h"
#include "duilib/UIDefs.h"

namespace AppFrame {

class CNotifyUIImpl;

enum EmMsgMapType : int32_t {
    emMsgMapNoArg = 0,   // notification row, handler without arguments
    emMsgMapNotify = 1,  // notification row, handler taking the notification record
    emMsgMapWndMsg = 2,  // window-message row, handler taking wParam, lParam and the handled flag
};

// Stored form of every handler; cast back to its real form by the row's kind.
using PfnMsgHandler = void (CNotifyUIImpl::*)();
using PfnNoArgHandler = bool (CNotifyUIImpl::*)();
using PfnNotifyHandler = bool (CNotifyUIImpl::*)(DuiLib::TNotifyUI&);
using PfnWndMsgHandler = bool (CNotifyUIImpl::*)(DuiLib::WPARAM, DuiLib::LPARAM, bool&);

struct TMsgMapEntry {
    uint32_t m_dwMsgID = 0;
    wchar_t m_szEventType[100] = {};
    wchar_t m_szControlName[255] = {};
    wchar_t m_szHandlerName[255] = {};
    int32_t m_nType = emMsgMapNoArg;
    PfnMsgHandler m_pfnHandler = nullptr;  // null ends the array
};

struct TMsgMap {
    const TMsgMap* pBaseMap = nullptr;  // never followed by dispatch
    const TMsgMapEntry* pEntries = nullptr;
};

class CNotifyUIImpl : public DuiLib::INotifyUI,
                      public DuiLib::IMessageFilterUI,
                      public DuiLib::IPreMessageFilterUI,
                      public DuiLib::ITranslateAccelerator {
public:
    CNotifyUIImpl() = default;
    ~CNotifyUIImpl() override = default;
    CNotifyUIImpl(const CNotifyUIImpl&) = delete;
    CNotifyUIImpl& operator=(const CNotifyUIImpl&) = delete;

    void Notify(DuiLib::TNotifyUI& msg) override;
    virtual void SetPaintManager(DuiLib::CPaintManagerUI* pManager) { m_pPaintManager = pManager; }
    virtual DuiLib::CPaintManagerUI* GetPaintManager() const { return m_pPaintManager; }
    // Called by the window with its creation value before and after it builds its layout.
    virtual void Prepare(int32_t /*value*/) {}
    virtual const TMsgMap* GetMessageMap() const { return nullptr; }

    DuiLib::LRESULT MessageHandler(DuiLib::UINT uMsg, DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                   bool& bHandled) override;
    DuiLib::LRESULT PreMessageHandler(const win32::MSG* /*pMsg*/) override { return 0; }
    // 1: not translated.
    DuiLib::LRESULT TranslateAccelerator(const win32::MSG* /*pMsg*/) override { return 1; }

    // The map of this base: no entries.
    static const TMsgMap* BaseMessageMap();

private:
    DuiLib::CPaintManagerUI* m_pPaintManager = nullptr;  // not owned
};

void DispatchNotify(CNotifyUIImpl* logic, const TMsgMap* map, DuiLib::TNotifyUI& msg);
DuiLib::LRESULT DispatchWindowMessage(CNotifyUIImpl* logic, const TMsgMap* map, DuiLib::UINT uMsg,
                                      DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

// Row builders used by the map macros. Texts longer than their field are cut.
TMsgMapEntry MakeMsgMapEntry(uint32_t id, std::wstring_view type, std::wstring_view control,
                             const char* handlerName, EmMsgMapType kind, PfnMsgHandler pfn);
inline TMsgMapEntry EndMsgMapEntry() {
    return TMsgMapEntry{};
}

template <class T>
TMsgMapEntry NoArgEntry(std::wstring_view type, std::wstring_view control, const char* name,
                        bool (T::*pfn)()) {
    auto base = static_cast<PfnNoArgHandler>(pfn);
    return MakeMsgMapEntry(0, type, control, name, emMsgMapNoArg,
                           std::bit_cast<PfnMsgHandler>(base));
}

template <class T>
TMsgMapEntry NotifyEntry(std::wstring_view type, std::wstring_view control, const char* name,
                         bool (T::*pfn)(DuiLib::TNotifyUI&)) {
    auto base = static_cast<PfnNotifyHandler>(pfn);
    return MakeMsgMapEntry(0, type, control, name, emMsgMapNotify,
                           std::bit_cast<PfnMsgHandler>(base));
}

template <class T>
TMsgMapEntry WndMsgEntry(uint32_t id, const char* name,
                         bool (T::*pfn)(DuiLib::WPARAM, DuiLib::LPARAM, bool&)) {
    auto base = static_cast<PfnWndMsgHandler>(pfn);
    return MakeMsgMapEntry(id, {}, {}, name, emMsgMapWndMsg, std::bit_cast<PfnMsgHandler>(base));
}

}  // namespace AppFrame

#define APPFRAME_DECLARE_MSG_MAP() \
public:                            \
    const AppFrame::TMsgMap* GetMessageMap() const override;

#define APPFRAME_BEGIN_MSG_MAP(theClass)                       \
    const AppFrame::TMsgMap* theClass::GetMessageMap() const { \
        using ThisClass = theClass;                            \
        static const AppFrame::TMsgMapEntry s_entries[] = {
#define MSG_NOARG(type, control, handler) \
    AppFrame::NoArgEntry<ThisClass>(type, control, #handler, &ThisClass::handler),
#define MSG_NOTIFY(type, control, handler) \
    AppFrame::NotifyEntry<ThisClass>(type, control, #handler, &ThisClass::handler),
#define MSG_WNDMSG(id, handler) AppFrame::WndMsgEntry<ThisClass>(id, #handler, &ThisClass::handler),

#define APPFRAME_END_MSG_MAP()                                                                  \
    AppFrame::EndMsgMapEntry()                                                                  \
    }                                                                                           \
    ;                                                                                           \
    static const AppFrame::TMsgMap s_map{AppFrame::CNotifyUIImpl::BaseMessageMap(), s_entries}; \
    return &s_map;                                                                              \
    }
