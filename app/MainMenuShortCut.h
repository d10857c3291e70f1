// The main menu's shortcut bar: its ids, the item template and the menu's refusals.
//
// The bar ("ShortCutList") holds one "ShortCutListItem" of "subcontrol.xml" per listed id whose
// condition holds; the item's tag is the id. The item's label "lbName" and the image of its
// button "BtnShortCutState" show the state of the room's or the conference's switch; a tap on
// the button switches it, a tap on "BtnShortCutListSet" opens the page the switch belongs to.
// Both buttons sit three levels below the item, which is how a tap finds its id.
#pragma once

#include <cstdint>

// Ids 0 to 14: panoramic camera, speaker, microphone, shared screen, voice activation, seat
// activation, picture in picture, picture composition, polling, audio mix, discussion, roll
// call, TV wall, whole-conference quiet, whole-conference mute.
inline constexpr uint32_t kShortCutCount = 15;

inline constexpr wchar_t kShortCutItemTemplate[] = L"ShortCutListItem";
inline constexpr wchar_t kShortCutList[] = L"ShortCutList";

// Refusals and the failure of a direct switch.
inline constexpr wchar_t kShortCutNotInConf[] = L"不在会议中，不可进行此操作";
inline constexpr wchar_t kShortCutRefused[] = L"不可进行此操作";
inline constexpr wchar_t kShortCutFailed[] = L"操作失败";
