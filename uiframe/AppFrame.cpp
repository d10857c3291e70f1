/*
 * Starts and ends the framework's process-wide managers. InitAppFrame sets up the window kit first
 * (module instance, case manager factory, system controls) and then creates the managers.
 * ExitAppFrame takes down only the managers and leaves the kit's settings in place.
 */
#include "uiframe/AppFrame.h"

#include "duilib/PaintManagerUI.h"
#include "duilib/SystemControls.h"
#include "uiframe/CaseManager.h"
#include "uiframe/ControlFactory.h"
#include "uiframe/DocManager.h"
#include "uiframe/LogicFactory.h"
#include "uiframe/LogicManager.h"
#include "uiframe/Logger.h"
#include "uiframe/WindowManager.h"

namespace AppFrame {

namespace {

template <class Interface>
void DestroyIfPresent() {
    // Deleting a null pointer does nothing, so a manager that was never created needs no check.
    delete Interface::GetInstance();
}

}  // namespace

void InitAppFrame(void* hInstance) {
    DuiLib::CPaintManagerUI::SetInstance(hInstance);
    DuiLib::CCaseManager::Install();
    DuiLib::RegisterSystemControls();
    ILogger::CreateInstance<CLogger>();
    IDocManager::CreateInstance<CDocManager>();
    ILogicFactory::CreateInstance<CLogicFactory>();
    ILogicManager::CreateInstance<CLogicManager>();
    IControlFactory::CreateInstance<CControlFactory>();
    IWindowManager::CreateInstance<CWindowManager>();
}

void ExitAppFrame() {
    DestroyIfPresent<IWindowManager>();
    DestroyIfPresent<ILogger>();
    DestroyIfPresent<IControlFactory>();
    DestroyIfPresent<ILogicManager>();
    DestroyIfPresent<ILogicFactory>();
    DestroyIfPresent<IDocManager>();
}

}  // namespace AppFrame
