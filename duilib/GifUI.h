// CGifUI: an animated image (layout tag "Gif", attribute "gif"). The file is read through
// the kit's resource loading and decoded once into frames by CGifAnimator; control timer
// 15 steps through them at each frame's own delay (never faster than 100 ms a frame).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "duilib/ControlUI.h"

struct _cairo_surface;

namespace DuiLib {

// The frames of one multi-frame image as cairo surfaces, already composited by their
// disposal rules, with their delays.
class CGifAnimator {
public:
    static constexpr int kMinDelay = 100;

    CGifAnimator() = default;
    ~CGifAnimator();
    CGifAnimator(const CGifAnimator&) = delete;
    CGifAnimator& operator=(const CGifAnimator&) = delete;

    // Decodes the bytes; false when they hold no image (then nothing is drawn).
    bool Load(const std::vector<unsigned char>& bytes);
    bool IsAnimated() const { return m_frames.size() > 1; }
    UINT GetFrameCount() const { return static_cast<UINT>(m_frames.size()); }
    UINT GetCurrentFrame() const { return m_uCurrent; }
    // The frame's delay in milliseconds (-1: the current frame); 0 for a still image or an
    // index out of range.
    int GetFrameDelay(int index = -1) const;
    // Moves to the next frame, after the last back to the first; nothing for a still image.
    void NextFrame();
    // Makes a frame current; an index out of range or a still image is ignored.
    void SetFrame(UINT index);
    // Draws the frame (-1: the current one, else selects it first) stretched into rc.
    bool Draw(HDC hDC, const RECT& rc, int index = -1);

private:
    std::vector<_cairo_surface*> m_frames;
    std::vector<int> m_delays;  // empty for a still image
    UINT m_uCurrent = 0;
};

class CGifUI : public CControlUI {
public:
    static constexpr UINT kFrameTimerId = 15;

    CGifUI() = default;
    ~CGifUI() override;
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;

    // Loads the named image. The very buffer the control already holds changes nothing;
    // equal text from another buffer loads the file again.
    void SetGif(const wchar_t* name);
    std::wstring GetGif() const { return m_sGif; }
    const wchar_t* GetGifBuffer() const { return m_sGif.c_str(); }
    CGifAnimator* GetAnimator() const { return m_pAnimator; }

    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    void SetVisible(bool bVisible = true) override;
    void DoEvent(TEventUI& event) override;
    void PaintStatusImage(HDC hDC) override;

private:
    void DeleteAnimator();

    std::wstring m_sGif;
    CGifAnimator* m_pAnimator = nullptr;
    bool m_bAdvance = false;
    int m_nLastDelay = 0;
};

}  // namespace DuiLib
