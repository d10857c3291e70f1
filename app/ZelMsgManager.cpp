/*
 * Carries UI messages to the registered observers by different roads. Plain records go straight
 * through m_msgManager; records that point to the sender's data are copied once and then delivered
 * by one relay message per observer; folded ids keep one record per observer and id, which later
 * posts overwrite. Copied and folded records wait in maps of this object while the relay message
 * carries just a number from m_nNextItemId, so a number whose entry is gone is ignored. A window's
 * hold can stop a folded record at delivery until OnWindowShown queues it again.
 */
#include "app/ZelMsgManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/UIMsgPayload.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/uimsgid.h"
#include "win32/window.h"

using namespace win32;

namespace {

constexpr wchar_t kRelayClass[] = L"ZelMsgRelay";
constexpr UINT kMsgRelay = WM_APP + 0x106;
constexpr UINT kMsgRelayFolded = WM_APP + 0x107;

DuiLib::CPaintManagerUI* PaintManagerOf(HWND hWnd) {
    for (DuiLib::CPaintManagerUI* pm : DuiLib::CPaintManagerUI::GetPaintManagers())
        if (pm != nullptr && pm->GetPaintWindow() == hWnd) return pm;
    return nullptr;
}

// Copies what one parameter points to; the parameter then points to the copy.
void CopyParam(const TPayloadParam& desc, win32::WPARAM& value, std::vector<unsigned char>& copy) {
    // A zero parameter carries no data and stays zero, so nothing is read through it.
    if (desc.emKind == EmPayloadKind::kNone || value == 0) return;
    const auto* src = reinterpret_cast<const unsigned char*>(value);
    if (desc.emKind == EmPayloadKind::kBytes) {
        copy.assign(src, src + desc.nSize);
    } else {
        // For text, nSize is a limit in characters: the scan stops there even without a
        // terminator, and the copy gets its own. With nSize 3, L"abcde" becomes L"abc" in four
        // wchar_t.
        const auto* text = reinterpret_cast<const wchar_t*>(src);
        size_t n = 0;
        while (n < desc.nSize && text[n] != L'\0') ++n;
        copy.resize((n + 1) * sizeof(wchar_t));
        std::memcpy(copy.data(), text, n * sizeof(wchar_t));
        reinterpret_cast<wchar_t*>(copy.data())[n] = L'\0';
    }
    // Taken after the buffer has its final size, since a later resize could move it and leave the
    // parameter pointing at freed memory.
    value = reinterpret_cast<win32::WPARAM>(copy.data());
}

}  // namespace

// One copied record, shared by the relay items of all observers. Its param points into its own two
// buffers, so the record is passed on by shared_ptr; a copy of the struct would still point into
// the first one's buffers.
struct CZelMsgManager::TOwnedMsg {
    tagMsgParam param;
    std::vector<unsigned char> wCopy;
    std::vector<unsigned char> lCopy;
};

CZelMsgManager::CZelMsgManager() {
    // The function-local static registers the class once per process, however many buses are made.
    static const ATOM atom = [] {
        WNDCLASSEX wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &RelayWndProc;
        wc.lpszClassName = kRelayClass;
        return RegisterClassEx(&wc);
    }();
    (void)atom;
    m_hRelayWnd = CreateWindowEx(0, kRelayClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 nullptr, nullptr);
    if (m_hRelayWnd != nullptr)
        SetWindowLongPtr(m_hRelayWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// The relay window goes first, so no relay message can reach an object that is being emptied. The
// holds go while the registry still stands, because their callbacks look into m_windows and
// m_folded.
CZelMsgManager::~CZelMsgManager() {
    if (m_hRelayWnd != nullptr) DestroyWindow(m_hRelayWnd);
    m_pending.clear();
    m_holds.clear();
    // The message manager deletes what is still in its list; the window observers are ours and
    // the others their callers'.
    std::vector<AppFrame::IObserver<tagMsgParam>*> observers = m_msgManager.Observers();
    for (AppFrame::IObserver<tagMsgParam>* observer : observers)
        m_msgManager.RemoveObserver(observer);
}

// The cast holds only as long as the registered instance is a CZelMsgManager.
CZelMsgManager* CZelMsgManager::GetInstance() {
    return static_cast<CZelMsgManager*>(IZelMsgManager::GetInstance());
}

void CZelMsgManager::SendMsg(const tagMsgParam* param) {
    if (param != nullptr) m_msgManager.SendToAll(param);
}

// PostFolded keeps the bare parameter values and copies nothing they point to, so an id whose
// parameters point to passing data does not belong here.
bool CZelMsgManager::IsFolded(uint32_t dwMsgId) {
    return dwMsgId == UI_REFRESH_DOV_LIST || dwMsgId == UI_REFRESH_MTS_VIDEOS_NTY;
}

void CZelMsgManager::PostMsg(const tagMsgParam* param) {
    if (param == nullptr) return;
    if (IsFolded(param->uMsg) && m_hRelayWnd != nullptr) {
        PostFolded(param);
        return;
    }
    std::optional<TUIMsgPayload> payload = FindUIMsgPayload(param->uMsg);
    // A copy is needed only if a parameter is described as a pointer and is not zero; the same id
    // with two zero parameters takes the direct road.
    bool needsCopy =
        payload && ((payload->tWParam.emKind != EmPayloadKind::kNone && param->wParam != 0) ||
                    (payload->tLParam.emKind != EmPayloadKind::kNone && param->lParam != 0));
    if (!needsCopy || m_hRelayWnd == nullptr) {
        m_msgManager.PostToAll(param);
        return;
    }
    auto owned = std::make_shared<TOwnedMsg>();
    owned->param = *param;
    CopyParam(payload->tWParam, owned->param.wParam, owned->wCopy);
    // CopyParam works on a WPARAM, so lParam passes through a temporary and the address of the
    // copy is written back afterwards.
    auto lValue = static_cast<WPARAM>(owned->param.lParam);
    CopyParam(payload->tLParam, lValue, owned->lCopy);
    owned->param.lParam = static_cast<LPARAM>(lValue);
    for (AppFrame::IObserver<tagMsgParam>* observer : m_msgManager.Observers()) {
        if (observer == nullptr) continue;
        uint64_t id = m_nNextItemId++;
        m_pending[id] = TRelayItem{owned, observer};
        // A failed post drops this observer's item alone; the others keep their references to the
        // shared copy.
        if (!PostMessage(m_hRelayWnd, kMsgRelay, static_cast<WPARAM>(id), 0)) m_pending.erase(id);
    }
}

void CZelMsgManager::PostFolded(const tagMsgParam* param) {
    for (AppFrame::IObserver<tagMsgParam>* observer : m_msgManager.Observers()) {
        if (observer == nullptr) continue;
        const TFoldKey key{observer, param->uMsg};
        // Creates the record on the first post and finds it again on later ones. Three posts
        // before the delivery leave one relay message and the third post's parameters.
        TFolded& folded = m_folded[key];
        folded.param = *param;
        // A held one is queued again: the window may have been shown without a show message
        // (a child window whose parent appeared).
        if (!folded.bQueued && !QueueFolded(key)) m_folded.erase(key);
    }
}

// On failure nothing is recorded, and the callers erase the m_folded record; otherwise it would
// wait for a relay message that never comes. The key must already be in m_folded.
bool CZelMsgManager::QueueFolded(const TFoldKey& key) {
    const uint64_t id = m_nNextItemId++;
    if (!PostMessage(m_hRelayWnd, kMsgRelayFolded, static_cast<WPARAM>(id), 0)) return false;
    m_foldedQueue[id] = key;
    m_folded[key].bQueued = true;
    return true;
}

void CZelMsgManager::DeliverFolded(const TFoldKey& key) {
    auto it = m_folded.find(key);
    if (it == m_folded.end()) return;
    // Cleared before the hold is asked: a record that stays behind must read as not queued,
    // because PostFolded and OnWindowShown queue only such records.
    it->second.bQueued = false;
    const auto [hHolder, hold] = HoldOf(key.first);
    if (hold != nullptr && !hold->SeenElseDue(PaintManagerOf(hHolder))) return;  // held
    const tagMsgParam param = it->second.param;
    // The record goes before Send, with its parameters saved. If the handler posts the same id
    // again, that makes a fresh record and a second delivery instead of changing the one in
    // progress.
    m_folded.erase(it);
    key.first->Send(&param);
}

void CZelMsgManager::OnWindowShown(HWND hWnd) {
    auto window = m_windows.find(hWnd);
    if (window == m_windows.end()) return;
    const AppFrame::IObserver<tagMsgParam>* observer = window->second.get();
    std::vector<TFoldKey> held;
    // The keys are collected first, since erasing a record inside this loop would invalidate its
    // iterator.
    for (const auto& [key, folded] : m_folded)
        if (key.first == observer && !folded.bQueued) held.push_back(key);
    for (const TFoldKey& key : held)
        if (!QueueFolded(key)) m_folded.erase(key);
}

std::pair<HWND, DuiLib::CDueUntilSeenUI*> CZelMsgManager::HoldOf(
    const AppFrame::IObserver<tagMsgParam>* observer) const {
    // The registry is keyed by handle, so the observer is searched for. One added through
    // AddObserver is not found here, and its folded ids are delivered without asking about
    // visibility.
    for (const auto& [hWnd, windowObserver] : m_windows) {
        if (windowObserver.get() != observer) continue;
        auto hold = m_holds.find(hWnd);
        if (hold != m_holds.end()) return {hWnd, hold->second.get()};
        break;
    }
    return {nullptr, nullptr};
}

LRESULT CZelMsgManager::RelayWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == kMsgRelay || uMsg == kMsgRelayFolded) {
        auto* self = reinterpret_cast<CZelMsgManager*>(GetWindowLongPtr(hWnd, GWLP_USERDATA));
        if (self == nullptr) return 0;
        const auto id = static_cast<uint64_t>(wParam);
        if (uMsg == kMsgRelay) {
            self->Deliver(id);
        } else if (auto it = self->m_foldedQueue.find(id); it != self->m_foldedQueue.end()) {
            // The key is copied and the entry erased before delivery, since a handler may post or
            // remove its window and so change this map.
            const TFoldKey key = it->second;
            self->m_foldedQueue.erase(it);
            self->DeliverFolded(key);
        }
        return 0;
    }
    return DefWindowProc(hWnd, uMsg, wParam, lParam);
}

void CZelMsgManager::Deliver(uint64_t itemId) {
    auto it = m_pending.find(itemId);
    if (it == m_pending.end()) return;  // its observer left meanwhile
    TRelayItem item = std::move(it->second);
    m_pending.erase(it);
    // The local reference keeps the copy alive while the window handles it, however long.
    item.pObserver->Send(&item.pMsg->param);
}

// Clears every map that holds the observer's raw pointer. Relay messages already in the queue stay
// there, but their numbers no longer find an entry and do nothing.
void CZelMsgManager::DropPending(const AppFrame::IObserver<tagMsgParam>* observer) {
    std::erase_if(m_pending,
                  [observer](const auto& entry) { return entry.second.pObserver == observer; });
    std::erase_if(m_folded,
                  [observer](const auto& entry) { return entry.first.first == observer; });
    std::erase_if(m_foldedQueue,
                  [observer](const auto& entry) { return entry.second.first == observer; });
}

void CZelMsgManager::AddObserver(AppFrame::IObserver<tagMsgParam>* observer) {
    if (observer != nullptr) m_msgManager.AddObserver(observer);
}

void CZelMsgManager::RemoveObserver(AppFrame::IObserver<tagMsgParam>* observer) {
    m_msgManager.RemoveObserver(observer);
    DropPending(observer);
}

void CZelMsgManager::AddWindow(HWND hWnd) {
    if (m_windows.count(hWnd) != 0) return;
    auto observer = std::make_unique<AppFrame::CWndObserver>(hWnd);
    m_msgManager.AddObserver(observer.get());
    m_windows.emplace(hWnd, std::move(observer));
    // Whether a window holds folded ids is settled here: its paint manager must exist by now,
    // because a repeated AddWindow returns above and adds no hold.
    if (PaintManagerOf(hWnd) != nullptr)
        m_holds.emplace(hWnd, std::make_unique<DuiLib::CDueUntilSeenUI>(
                                  L"", [this, hWnd] { OnWindowShown(hWnd); }));
}

void CZelMsgManager::DeliverWhileHidden(HWND hWnd) {
    // The hold must go first. DeliverFolded then finds none and sends even to a hidden window;
    // with the hold in place, the queued ids would be held again.
    m_holds.erase(hWnd);
    OnWindowShown(hWnd);  // what it holds goes now
}

void CZelMsgManager::RemoveWindow(HWND hWnd) {
    m_holds.erase(hWnd);
    auto it = m_windows.find(hWnd);
    if (it == m_windows.end()) return;
    m_msgManager.RemoveObserver(it->second.get());
    // Must come before the erase below, which destroys the observer these records point to.
    DropPending(it->second.get());
    m_windows.erase(it);
}

// True means the bus was there to take the id, not that a window has handled it.
bool PostUIMsg(uint32_t dwMsgId, WPARAM wParam, LPARAM lParam) {
    CZelMsgManager* bus = CZelMsgManager::GetInstance();
    if (bus == nullptr) return false;
    tagMsgParam param{dwMsgId, wParam, lParam};
    bus->PostMsg(&param);
    return true;
}
