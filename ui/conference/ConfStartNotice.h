// The conference-start notice that the calling pages (the template call page, the create page)
// lay over themselves: the layer "PageNotice" with its label "LabelTip", which reads
// "正在呼叫.." while a start is pending and the failure text when it fails, and its back button
// "BtnNoticeBack".
//
// UI thread only.
#pragma once

#include <string_view>

namespace DuiLib {
class CPaintManagerUI;
}

inline constexpr std::wstring_view kNoticeLayer = L"PageNotice";
inline constexpr std::wstring_view kNoticeLabel = L"LabelTip";
inline constexpr std::wstring_view kNoticeBack = L"BtnNoticeBack";
inline constexpr std::wstring_view kNoticeCalling = L"正在呼叫..";

// "BtnNoticeBack": hides the notice and puts "正在呼叫.." back on its label. A pending start
// goes on (its time-out is not stopped). Returns true (handled).
bool OnBtnNoticeBack(DuiLib::CPaintManagerUI* pm);
