/*
 * Ties layout tag names to functions that create the controls.
 */
#include "duilib/SystemControls.h"

#include "duilib/DialogBuilder.h"
#include "duilib/GifUI.h"
#include "duilib/LetterIndexUI.h"
#include "duilib/RollTextUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/TouchListUI.h"

namespace DuiLib {

namespace {
// Gives each control a creator of the same signature, so its address can be registered; T must
// derive from CControlUI and have a default constructor.
template <typename T>
CControlUI* Make() {
    return new T();
}
}  // namespace

void RegisterSystemControls() {
    CDialogBuilder::RegisterControl(L"TouchList", &Make<CTouchListUI>);
    CDialogBuilder::RegisterControl(L"LetterIndex", &Make<CLetterIndexUI>);
    CDialogBuilder::RegisterControl(L"SlideTabLayout", &Make<CSlideTabLayoutUI>);
    CDialogBuilder::RegisterControl(L"RollText", &Make<CRollTextUI>);
    CDialogBuilder::RegisterControl(L"Gif", &Make<CGifUI>);
}

}  // namespace DuiLib
