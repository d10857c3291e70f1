// What the main frame's source files share: the names of the start window's controls and a few
// helpers. Internal to app/MainFrame*.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mainframe {

inline constexpr std::wstring_view kPageLogin = L"PageLogin";
inline constexpr std::wstring_view kPageDovManage = L"PageDovManage";
inline constexpr std::wstring_view kEdIp = L"EdIp";
inline constexpr std::wstring_view kEdUserName = L"EdUserName";
inline constexpr std::wstring_view kEdPassword = L"EdPassword";
inline constexpr std::wstring_view kCheckAutoLogin = L"CheckAutoLogin";
inline constexpr std::wstring_view kCheckRemPassWord = L"CheckRemPassWord";
inline constexpr std::wstring_view kBtnLogin = L"BtnLogin";
inline constexpr std::wstring_view kStcTitleName = L"StcTitleName";
inline constexpr std::wstring_view kStcTitleImg = L"StcTitleImg";
inline constexpr std::wstring_view kTitleTabLeft = L"titleTabLeft";
inline constexpr std::wstring_view kTitleTabRight = L"titleTabRight";
inline constexpr std::wstring_view kBtnTip = L"BtnTip";
inline constexpr std::wstring_view kBtnTipBg = L"BtnTipBg";
inline constexpr std::wstring_view kPageEditAddr = L"PageEditAddr";
inline constexpr std::wstring_view kAddrEditSlideTab = L"AddrEditSlideTab";
inline constexpr std::wstring_view kAddrBookLayout = L"AddrBookLayout";

// The room's conference state while it is in a conference.
inline constexpr int32_t kConfStateConnected = 2;

// The dotted text of an address in host order.
std::wstring DottedText(uint32_t dwIpHostOrder);

}  // namespace mainframe
