/*
 * Builds message map rows and routes notifications and window messages through them to a logic's
 * handlers. Notify and MessageHandler pass the logic's own map to the dispatch functions, which
 * scan the rows in order, restore the handler's real signature from the row's kind and call it. At
 * most one handler runs per dispatch, and its bool result is not used.
 */
#include "uiframe/NotifyUIImpl.h"

#include <algorithm>

#include "duilib/ControlUI.h"

namespace AppFrame {

namespace {

template <size_t N>
void CopyText(wchar_t (&field)[N], std::wstring_view text) {
    // One place is kept for the terminator: a field of 100 takes the first 99 characters of a
    // longer text.
    size_t n = std::min(text.size(), N - 1);
    std::copy_n(text.begin(), n, field);
    field[n] = L'\0';
}

}  // namespace

TMsgMapEntry MakeMsgMapEntry(uint32_t id, std::wstring_view type, std::wstring_view control,
                             const char* handlerName, EmMsgMapType kind, PfnMsgHandler pfn) {
    TMsgMapEntry entry;
    entry.m_dwMsgID = id;
    CopyText(entry.m_szEventType, type);
    CopyText(entry.m_szControlName, control);
    std::string_view name = handlerName != nullptr ? handlerName : "";
    CopyText(entry.m_szHandlerName, std::wstring(name.begin(), name.end()));
    entry.m_nType = kind;
    entry.m_pfnHandler = pfn;
    return entry;
}

const TMsgMap* CNotifyUIImpl::BaseMessageMap() {
    static const TMsgMapEntry s_end{};
    static const TMsgMap s_map{nullptr, &s_end};
    return &s_map;
}

void DispatchNotify(CNotifyUIImpl* logic, const TMsgMap* map, DuiLib::TNotifyUI& msg) {
    if (map == nullptr || map->pEntries == nullptr || msg.pSender == nullptr) return;
    const std::wstring sender = msg.pSender->GetName();
    for (const TMsgMapEntry* row = map->pEntries; row->m_pfnHandler != nullptr; ++row) {
        if (sender != row->m_szControlName || msg.sType != row->m_szEventType) continue;
        // The kind must name the form the handler was stored from, because the cast back is not
        // checked.
        if (row->m_nType == emMsgMapNoArg) {
            (logic->*std::bit_cast<PfnNoArgHandler>(row->m_pfnHandler))();
        } else if (row->m_nType == emMsgMapNotify) {
            (logic->*std::bit_cast<PfnNotifyHandler>(row->m_pfnHandler))(msg);
        }
        // Any matching row ends the search, so a later row with the same type and sender is never
        // reached.
        return;
    }
}

DuiLib::LRESULT DispatchWindowMessage(CNotifyUIImpl* logic, const TMsgMap* map, DuiLib::UINT uMsg,
                                      DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                      bool& bHandled) {
    if (map == nullptr || map->pEntries == nullptr) return 0;
    for (const TMsgMapEntry* row = map->pEntries; row->m_pfnHandler != nullptr; ++row) {
        if (row->m_dwMsgID != uMsg) continue;
        if (row->m_nType == emMsgMapWndMsg)
            (logic->*std::bit_cast<PfnWndMsgHandler>(row->m_pfnHandler))(wParam, lParam, bHandled);
        // The result is 0 even after a handler ran; bHandled is how the handler tells the caller
        // that it took the message.
        return 0;
    }
    return 0;
}

void CNotifyUIImpl::Notify(DuiLib::TNotifyUI& msg) {
    DispatchNotify(this, GetMessageMap(), msg);
}

DuiLib::LRESULT CNotifyUIImpl::MessageHandler(DuiLib::UINT uMsg, DuiLib::WPARAM wParam,
                                              DuiLib::LPARAM lParam, bool& bHandled) {
    return DispatchWindowMessage(this, GetMessageMap(), uMsg, wParam, lParam, bHandled);
}

}  // namespace AppFrame
