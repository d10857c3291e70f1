// The main menu's shortcut bar: its ids, the item template and the menu's refusals.
//
// The bar ("ShortCutList") holds one "ShortCutListItem" of "subcontrol.xml" per listed id whose
// condition holds; the item's tag is the id. The item's label "lbName" and the image of its
// button "BtnShortCutState" show the state of the room's or the conference's switch; a tap on
// the button switches it, a tap on "BtnShortCutListSet" opens the page the switch belongs to.
// Both buttons sit three levels below the item, which is how a tap finds its id.
#pragma once

#include <cstdint>

// The bar's items. The value is the item's id: the item's tag, the numbers of the stored list
// and the wParam of UI_SHORTCUT_NTY and UI_SET_TAB_SHOW.
enum class EmShortCut : uint32_t {
    panCam,          // the room's panoramic camera
    speaker,         // the room's speaker
    mic,             // the room's microphone
    sharedScreen,    // the room's shared screen (dual stream)
    voiceAct,        // voice activation
    seatAct,         // seat activation
    pip,             // picture in picture
    picComposition,  // picture composition
    poll,            // polling
    audioMix,        // audio mix
    discussion,      // discussion
    rollCall,        // roll call
    tvWall,          // TV wall
    quietAll,        // whole-conference quiet
    muteAll,         // whole-conference mute
};
inline constexpr uint32_t kShortCutCount = 15;

constexpr uint32_t ShortCutId(EmShortCut item) {
    return static_cast<uint32_t>(item);
}
// The item of an id; false for an id beyond the bar's items.
constexpr bool ShortCutOf(uint64_t id, EmShortCut& item) {
    if (id >= kShortCutCount) return false;
    item = static_cast<EmShortCut>(id);
    return true;
}

inline constexpr wchar_t kShortCutItemTemplate[] = L"ShortCutListItem";
inline constexpr wchar_t kShortCutList[] = L"ShortCutList";

// Refusals and the failure of a direct switch.
inline constexpr wchar_t kShortCutNotInConf[] = L"不在会议中，不可进行此操作";
inline constexpr wchar_t kShortCutRefused[] = L"不可进行此操作";
inline constexpr wchar_t kShortCutFailed[] = L"操作失败";
