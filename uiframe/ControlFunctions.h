// The free functions through which pages read and change controls by name, and the string
// splitter of the framework. The value to set comes first, then the paint manager (the
// logic's GetPaintManager), the control name and an optional parent below which to look.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "duilib/UIDefs.h"

namespace AppFrame {

// Appends the pieces of text between any of the separator characters to out (which it does
// not clear): empty pieces included, so "" gives one empty piece and "a|" gives "a" and "".
void SplitString(std::wstring_view text, std::wstring_view separators,
                 std::vector<std::wstring>& out);

DuiLib::CControlUI* FindControl(DuiLib::CPaintManagerUI* pm, std::wstring_view name,
                                DuiLib::CControlUI* parent = nullptr);
bool SetControlEnabled(bool enabled, DuiLib::CPaintManagerUI* pm, std::wstring_view name,
                       DuiLib::CControlUI* parent = nullptr);
bool SetControlVisible(bool visible, DuiLib::CPaintManagerUI* pm, std::wstring_view name,
                       DuiLib::CControlUI* parent = nullptr);
bool SetControlText(std::wstring_view text, DuiLib::CPaintManagerUI* pm, std::wstring_view name,
                    DuiLib::CControlUI* parent = nullptr);
// The named control is an option or a check box; another kind is left alone (false).
bool SetOptionSelected(bool selected, DuiLib::CPaintManagerUI* pm, std::wstring_view name,
                       DuiLib::CControlUI* parent = nullptr);
bool IsOptionSelected(DuiLib::CPaintManagerUI* pm, std::wstring_view name,
                      DuiLib::CControlUI* parent = nullptr);
bool SetControlBkImage(std::wstring_view image, DuiLib::CPaintManagerUI* pm, std::wstring_view name,
                       DuiLib::CControlUI* parent = nullptr);
// The colour text is written as the layout's "bkcolor" / "textcolor" attribute would be.
bool SetControlBkColor(std::wstring_view color, DuiLib::CPaintManagerUI* pm, std::wstring_view name,
                       DuiLib::CControlUI* parent = nullptr);
bool SetControlTextColor(std::wstring_view color, DuiLib::CPaintManagerUI* pm,
                         std::wstring_view name, DuiLib::CControlUI* parent = nullptr);
std::wstring GetControlText(DuiLib::CPaintManagerUI* pm, std::wstring_view name,
                            DuiLib::CControlUI* parent = nullptr);
// Tags the control, and with recursive every control below it, depth first.
void SetControlTag(DuiLib::CControlUI* control, DuiLib::UINT_PTR tag, bool recursive);

}  // namespace AppFrame
