// The system's own controls of the kit, registered with the dialog builder under their
// layout tags ("TouchList", "LetterIndex", "SlideTabLayout", "RollText"). Called once at
// start-up on the UI thread, before the first layout is built; calling it again is harmless.
#pragma once

namespace DuiLib {

void RegisterSystemControls();

}  // namespace DuiLib
