/*
 * Decodes an animated image into cairo frames and plays them inside a control. SetGif reads the
 * file and hands the bytes to a new CGifAnimator, which the control owns and deletes. A timer
 * event merely sets m_bAdvance and asks for a redraw; PaintStatusImage then steps to the next
 * frame, draws it and adjusts the timer to that frame's delay. m_nLastDelay records the delay the
 * timer was last set to, with 0 for no timer, so painting can tell when it must be set again.
 */
#include "duilib/GifUI.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <cairo.h>

#include <algorithm>

#include "duilib/PaintManagerUI.h"
#include "duilib/RenderEngine.h"
#include "duilib/Resource.h"
#include "duilib/UIUtils.h"

namespace DuiLib {

using namespace std::string_view_literals;

CGifAnimator::~CGifAnimator() {
    for (cairo_surface_t* frame : m_frames) cairo_surface_destroy(frame);
}

// Appends to the frame and delay lists, so it expects a fresh animator, as SetGif gives it.
bool CGifAnimator::Load(const std::vector<unsigned char>& bytes) {
    if (bytes.empty()) return false;
    // SDL reads the caller's memory in place, so the bytes must stay alive until decoding is done.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) return false;
    // The 1 makes SDL_image close the stream itself, on failure too, so it must not be closed here
    // again.
    IMG_Animation* anim = IMG_LoadAnimation_RW(rw, 1);
    if (anim == nullptr) return false;
    for (int i = 0; i < anim->count; ++i) {
        cairo_surface_t* frame = CRenderEngine::SurfaceFromSdl(anim->frames[i]);
        // Stopping at the first failed frame, instead of skipping it, keeps frame i paired with
        // delay i. The frames before it remain usable.
        if (frame == nullptr) break;
        m_frames.push_back(frame);
    }
    // A delay of 20 ms becomes 100 and one of 250 stays. A single frame gets no delay, which makes
    // GetFrameDelay return 0 and keeps the timer off.
    if (m_frames.size() > 1 && anim->delays != nullptr)
        for (size_t i = 0; i < m_frames.size(); ++i)
            m_delays.push_back(std::max(anim->delays[i], kMinDelay));
    IMG_FreeAnimation(anim);
    m_uCurrent = 0;
    return !m_frames.empty();
}

int CGifAnimator::GetFrameDelay(int index) const {
    if (index == -1) index = static_cast<int>(m_uCurrent);
    if (index < 0 || static_cast<size_t>(index) >= m_delays.size()) return 0;
    return m_delays[static_cast<size_t>(index)];
}

void CGifAnimator::NextFrame() {
    if (!IsAnimated()) return;
    m_uCurrent = (m_uCurrent + 1) % static_cast<UINT>(m_frames.size());
}

void CGifAnimator::SetFrame(UINT index) {
    if (!IsAnimated() || index >= m_frames.size()) return;
    m_uCurrent = index;
}

bool CGifAnimator::Draw(HDC hDC, const RECT& rc, int index) {
    // SetFrame ignores an index out of range, so the current frame is drawn in that case.
    if (index >= 0) SetFrame(static_cast<UINT>(index));
    if (hDC == nullptr || m_uCurrent >= m_frames.size()) return false;
    cairo_surface_t* frame = m_frames[m_uCurrent];
    TImageInfo info;
    info.surface = frame;
    info.nX = cairo_image_surface_get_width(frame);
    info.nY = cairo_image_surface_get_height(frame);
    info.bAlpha = true;
    CRenderEngine::DrawImage(hDC, &info, rc, rc, RECT{0, 0, info.nX, info.nY}, RECT{});
    info.surface = nullptr;  // the animator keeps its frame
    return true;
}

CGifUI::~CGifUI() {
    DeleteAnimator();
}

std::wstring_view CGifUI::GetClass() const {
    return L"GifUI";
}

void* CGifUI::GetInterface(std::wstring_view name) {
    if (EqualsNoCase(name, L"Gif")) return this;
    return CControlUI::GetInterface(name);
}

void CGifUI::DeleteAnimator() {
    if (m_pManager != nullptr) m_pManager->KillTimer(this, kFrameTimerId);
    // Zero makes the next paint of an animated image see a different delay and start the timer.
    m_nLastDelay = 0;
    delete m_pAnimator;
    m_pAnimator = nullptr;
}

void CGifUI::SetGif(const wchar_t* name) {
    if (name == nullptr || name == m_sGif.c_str()) return;
    m_sGif = name;
    DeleteAnimator();
    m_bAdvance = false;
    std::vector<unsigned char> bytes;
    // When reading or decoding fails, m_pAnimator stays null and painting draws nothing, though
    // the new name is kept.
    if (CResource::ReadFile(m_sGif, bytes)) {
        auto* animator = new CGifAnimator;
        if (animator->Load(bytes))
            m_pAnimator = animator;
        else
            delete animator;
    }
    // This redraw also gets the animation going, since PaintStatusImage sets the first timer.
    Invalidate();
}

void CGifUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (name == L"gif"sv) {
        std::wstring text(value);
        SetGif(text.c_str());
        return;
    }
    CControlUI::SetAttribute(name, value);
}

void CGifUI::SetVisible(bool bVisible) {
    if (m_pManager != nullptr) {
        if (!bVisible) {
            m_pManager->KillTimer(this);
            m_nLastDelay = 0;
        } else if (m_pAnimator != nullptr && m_pAnimator->IsAnimated()) {
            // A still image has no delay and needs no timer.
            m_nLastDelay = m_pAnimator->GetFrameDelay();
            m_pManager->SetTimer(this, kFrameTimerId, static_cast<UINT>(m_nLastDelay));
        }
    }
    CControlUI::SetVisible(bVisible);
}

void CGifUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER && event.wParam == kFrameTimerId) {
        // Being a flag and not a count, it lets several ticks before one paint advance a single
        // frame.
        m_bAdvance = true;
        Invalidate();
        return;
    }
    CControlUI::DoEvent(event);
}

void CGifUI::PaintStatusImage(HDC hDC) {
    if (m_pAnimator == nullptr) return;
    if (m_bAdvance) {
        m_bAdvance = false;
        m_pAnimator->NextFrame();
    }
    m_pAnimator->Draw(hDC, m_rcItem);
    int delay = m_pAnimator->GetFrameDelay();
    // The timer is left running while the delay stays the same: with delays 100, 100 and 250 it is
    // set for the first frame and again for the third.
    if (delay != m_nLastDelay && m_pManager != nullptr) {
        m_pManager->KillTimer(this, kFrameTimerId);
        if (delay > 0) m_pManager->SetTimer(this, kFrameTimerId, static_cast<UINT>(delay));
        m_nLastDelay = delay;
    }
}

}  // namespace DuiLib
