// Between the controls' attribute setters and the dialog builder. UI thread.
#pragma once

namespace DuiLib::detail {

// Raised by the last setter of a control's SetAttribute chain when no class knew the name; the
// dialog builder reads it after each attribute of a layout element.
extern thread_local unsigned t_nUnknownAttributes;

}  // namespace DuiLib::detail
