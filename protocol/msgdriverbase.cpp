#include "protocol/msgdriverbase.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <span>

#include "platform/bexpost.h"
#include "protocol/msgprint.h"
#include "protocol/qvxdispevent.h"

namespace {

constexpr uint32_t kRawPostTimeout = 2000;

void PrintPostResult(uint16_t wEvent, int result) {
    CMsgPrint* print = CMsgPrint::GetInstance();
    if (result != 0) {
        print->Printf("[ZelLib]: 发送消息:%s(%u)失败,错误码：%d\n", print->GetEventName(wEvent),
                      wEvent, result);
    } else if (print->IsPrintSend()) {
        print->Printf("[ZelLib]: 发送消息:%s(%u).\n", print->GetEventName(wEvent), wEvent);
    }
}

}  // namespace

CMsgDriverBase::CMsgDriverBase(const wchar_t* szWndName, win32::WNDPROC pfnWndProc,
                               CZelAppBase& appData)
    : m_pXmlMsg(std::make_unique<CQvxMsg>()), m_rAppData(appData) {
    m_pXmlMsg->Clear();
    m_hWnd = win32::CreateWindowEx(0, L"Static", szWndName, win32::WS_DISABLED,
                                   win32::CW_USEDEFAULT, win32::CW_USEDEFAULT, win32::CW_USEDEFAULT,
                                   win32::CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    if (m_hWnd != nullptr) {
        m_pfnOldProc = reinterpret_cast<win32::WNDPROC>(win32::SetWindowLongPtr(
            m_hWnd, win32::GWLP_WNDPROC, reinterpret_cast<win32::LONG_PTR>(pfnWndProc)));
    }
}

CMsgDriverBase::~CMsgDriverBase() {
    StopTimer();
    if (m_hWnd != nullptr) {
        // The derived driver has withdrawn itself already: give the window back to its
        // class for its last messages.
        if (m_pfnOldProc != nullptr) {
            win32::SetWindowLongPtr(m_hWnd, win32::GWLP_WNDPROC,
                                    reinterpret_cast<win32::LONG_PTR>(m_pfnOldProc));
        }
        win32::DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
    }
    m_cCmdQueue.Clear();
}

CQvxMsg* CMsgDriverBase::GetMsgBuf(bool bClear) {
    if (bClear) m_pXmlMsg->Clear();
    return m_pXmlMsg.get();
}

CMessage* CMsgDriverBase::GetRawMsgBuf(bool bClear) {
    if (bClear) m_tRawMsg = CMessage{};
    return &m_tRawMsg;
}

void CMsgDriverBase::AddDispatcher(CQvxDispEvent* p) {
    m_vecDispatchers.push_back(p);
}

void CMsgDriverBase::RemoveDispatcher(CQvxDispEvent* p) {
    auto it = std::find(m_vecDispatchers.begin(), m_vecDispatchers.end(), p);
    if (it != m_vecDispatchers.end()) m_vecDispatchers.erase(it);
}

uint16_t CMsgDriverBase::PostMsg(bool bXml) {
    const uint32_t node = m_rAppData.GetNodeId();
    uint16_t event = 0;
    int result = 0;
    if (bXml) {
        event = m_pXmlMsg->m_wEvent;
        result = m_pXmlMsg->Post(GetDefaultDstIID(), node, GetSrcIID(), 0);
    } else {
        event = m_tRawMsg.event;
        const uint32_t dst = m_tRawMsg.dstid != 0 ? m_tRawMsg.dstid : GetDefaultDstIID();
        const uint32_t src = m_tRawMsg.srcid != 0 ? m_tRawMsg.srcid : GetSrcIID();
        const uint16_t length = m_tRawMsg.content != nullptr ? m_tRawMsg.length : 0;
        result = BexPost(dst, event, m_tRawMsg.content, length, node, src, 0, kRawPostTimeout);
    }
    PrintPostResult(event, result);
    return static_cast<uint16_t>(result);
}

uint16_t CMsgDriverBase::PostCommand(CQvxDispEvent* pDispatcher, const uint16_t* awRspEvents,
                                     int32_t nCount, bool bXml, uint32_t dwTimeoutMs) {
    if (IsWaiting()) {
        m_cCmdQueue.Push(m_tRawMsg, *m_pXmlMsg, pDispatcher, awRspEvents, nCount, bXml,
                         dwTimeoutMs);
        return ZEL_CMD_QUEUED;
    }
    const uint16_t result = StartCommand(pDispatcher, awRspEvents, nCount, bXml, dwTimeoutMs);
    if (result != 0) SendNextCommand();
    return result;
}

uint16_t CMsgDriverBase::StartCommand(CQvxDispEvent* pDispatcher, const uint16_t* awRspEvents,
                                      int32_t nCount, bool bXml, uint32_t dwTimeoutMs) {
    if (nCount > 0 && awRspEvents != nullptr) {
        // NOTE: a command without reply events never makes the driver wait, so nothing
        // remembers its sender.
        m_wWaitEvent = bXml ? m_pXmlMsg->m_wEvent : m_tRawMsg.event;
        m_pWaitDispatcher = pDispatcher;
        m_awWaitEvents.insert(m_awWaitEvents.end(), awRspEvents, awRspEvents + nCount);
    }
    if (m_hWnd != nullptr)
        m_uTimerId = win32::SetTimer(m_hWnd, ZEL_REPLY_TIMER, dwTimeoutMs, nullptr);
    const uint16_t result = PostMsg(bXml);
    if (result == 0) return 0;
    StopTimer();
    m_awWaitEvents.clear();
    m_pWaitDispatcher = nullptr;
    m_wWaitEvent = 0;
    return result;
}

void CMsgDriverBase::SendNextCommand() {
    m_awWaitEvents.clear();
    m_pWaitDispatcher = nullptr;
    m_wWaitEvent = 0;
    // Commands go out in turn until one waits for its reply: one whose post fails, or that
    // awaits nothing, does not hold back those behind it.
    auto item = std::make_unique<TCommandItem>();
    while (!IsWaiting() && m_cCmdQueue.Pop(*item)) {
        if (item->bXml) {
            *m_pXmlMsg = *item->pXmlMsg;
        } else {
            m_tRawMsg = item->tRawHeader;  // its body pointer names the item's copy
        }
        (void)StartCommand(item->pDispatcher, item->awRspEvents.data(), item->nCount, item->bXml,
                           item->dwTimeoutMs);
        if (!item->bXml) {
            // The item and its body copy go away with the next Pop or with this function.
            m_tRawMsg.content = nullptr;
            m_tRawMsg.length = 0;
        }
    }
}

void CMsgDriverBase::ClearWaitReply() {
    m_awWaitEvents.clear();
    m_pWaitDispatcher = nullptr;
    m_wWaitEvent = 0;
}

void CMsgDriverBase::StopTimer() {
    if (m_uTimerId != 0 && m_hWnd != nullptr) win32::KillTimer(m_hWnd, m_uTimerId);
}

void CMsgDriverBase::OnTimer(win32::UINT_PTR nTimerId) {
    if (m_uTimerId == 0 || nTimerId != m_uTimerId) return;
    StopTimer();
    if (!IsWaiting()) return;
    if (m_pWaitDispatcher != nullptr) m_pWaitDispatcher->OnTimeOut(m_wWaitEvent);
    ClearWaitReply();
    SendNextCommand();
}

void CMsgDriverBase::OnRecvMsgs() {
    // The messages wait in a member queue: a handler that pumps messages (a modal loop)
    // brings us back here, and the nested drain goes on with the oldest message left, so
    // messages keep flowing and keep their arrival order. The handler's queue is taken only
    // when ours is empty, so a slow UI keeps the handler's bound (and the platform's
    // back-pressure); taking it also re-arms the handler's wake-up.
    CMsgPrint* print = CMsgPrint::GetInstance();
    const auto sliceEnd =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kRecvSliceMs);
    for (;;) {
        if (m_recvQueue.empty()) {
            CQvxMsgHandler* handler = m_rAppData.GetHandler();
            if (handler == nullptr) return;
            handler->FetchMsgs(m_recvQueue);
            if (m_recvQueue.empty()) return;
        }
        if (std::chrono::steady_clock::now() >= sliceEnd &&
            win32::PostMessage(m_hWnd, UM_ZEL_RECVMSG, 0, 0)) {
            return;
        }
        TRecvMsg msg = std::move(m_recvQueue.front());
        m_recvQueue.pop_front();
        msg.tHead.content = msg.abyBody.empty() ? nullptr : msg.abyBody.data();
        const uint16_t event = msg.tHead.event;
        if (!IsOfCurrentLink(msg.tHead)) continue;
        if (print->IsPrintSend())
            print->Printf("[ZelLib]: 收到消息:%s(%u).\n", print->GetEventName(event), event);
        if (std::find(m_awWaitEvents.begin(), m_awWaitEvents.end(), event) !=
            m_awWaitEvents.end()) {
            // The next command is already posted when the reply's handlers run.
            StopTimer();
            SendNextCommand();
        }
        Deliver(&msg.tHead);
    }
}

bool CMsgDriverBase::IsOfCurrentLink(const CMessage& msg) const {
    if (msg.srcnode == 0 || msg.srcnode == m_rAppData.GetNodeId()) return true;
    CMsgPrint* print = CMsgPrint::GetInstance();
    print->Printf("[ZelLib]: message %s(%u) of the closed node %u dropped.\n",
                  print->GetEventName(msg.event), msg.event, msg.srcnode);
    return false;
}

void CMsgDriverBase::OnSyncMsg(CMessage* pMsg) {
    if (pMsg == nullptr || !IsOfCurrentLink(*pMsg)) return;
    CMsgPrint* print = CMsgPrint::GetInstance();
    if (print->IsPrintSend()) {
        print->Printf("[ZelLib]: 收到消息:%s(%u).\n", print->GetEventName(pMsg->event),
                      pMsg->event);
    }
    Deliver(pMsg);
}

void CMsgDriverBase::Deliver(CMessage* pMsg) {
    bool taken = false;
    // The dispatchers as they are now: a handler may add or remove some. The copy lives on the
    // stack unless there are many (no allocation per message).
    constexpr size_t kOnStack = 32;
    CQvxDispEvent* onStack[kOnStack];
    std::vector<CQvxDispEvent*> onHeap;
    std::span<CQvxDispEvent* const> snapshot;
    if (m_vecDispatchers.size() <= kOnStack) {
        std::copy(m_vecDispatchers.begin(), m_vecDispatchers.end(), onStack);
        snapshot = std::span<CQvxDispEvent* const>(onStack, m_vecDispatchers.size());
    } else {
        onHeap = m_vecDispatchers;
        snapshot = onHeap;
    }
    for (CQvxDispEvent* dispatcher : snapshot) {
        // A dispatcher removed by an earlier handler of this message gets nothing.
        if (std::find(m_vecDispatchers.begin(), m_vecDispatchers.end(), dispatcher) ==
            m_vecDispatchers.end()) {
            continue;
        }
        if (dispatcher == nullptr || !dispatcher->HasHandler(pMsg->event)) continue;
        taken = true;
        dispatcher->DispEvent(pMsg);
    }
    if (!taken) {
        CMsgPrint* print = CMsgPrint::GetInstance();
        print->Printf("[ZelLib]: 消息:%s(%d)被抛弃,因为没有找到匹配的消息处理器.\n",
                      print->GetEventName(pMsg->event), pMsg->event);
    }
}

win32::LRESULT CMsgDriverBase::DriverWndProc(win32::HWND hWnd, win32::UINT msg,
                                             win32::WPARAM wParam, win32::LPARAM lParam) {
    switch (msg) {
        case UM_ZEL_RECVMSG:
            OnRecvMsgs();
            return 0;
        case UM_ZEL_SYNCMSG:
            OnSyncMsg(reinterpret_cast<CMessage*>(wParam));
            return 0;
        case win32::WM_TIMER:
            OnTimer(wParam);
            return 0;
        default:
            break;
    }
    if (OnDriverWndMsg(msg, wParam)) return 0;
    return m_pfnOldProc != nullptr ? win32::CallWindowProc(m_pfnOldProc, hWnd, msg, wParam, lParam)
                                   : 0;
}
