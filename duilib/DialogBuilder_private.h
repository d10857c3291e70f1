// Between the controls' attribute setters and the dialog builder. UI thread.
#pragma once

#include <string_view>

#include "duilib/DialogBuilder.h"

namespace DuiLib::detail {

// Raised by the last setter of a control's SetAttribute chain when no class knew the name; the
// dialog builder reads it after each attribute of a layout element.
extern thread_local unsigned t_nUnknownAttributes;

// The elements of a layout that describe its window ("Window", "Font", "Default", "Image"),
// which the builder skips among the controls.
bool IsWindowElement(std::wstring_view tag);

// The creator CDialogBuilder::CreateControlByName calls for the tag; null for an unknown tag.
ControlCreator FindCreator(std::wstring_view tag);
// Changes with every CDialogBuilder::RegisterControl, so that a creator found earlier can be
// checked.
unsigned GetCreatorsVersion();

}  // namespace DuiLib::detail
