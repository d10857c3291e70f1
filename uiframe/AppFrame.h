// AppFrame: the console's UI framework on top of the window kit.
//
// Six process-wide managers, each reached through the instance record of its interface
// (CSingleton): the logger, the document manager (XML documents of the skin folder), the
// logic factory and logic manager (logic objects by class name), the control factory
// (control trees from "subcontrol.xml") and the window manager (windows by name from
// "index.xml"). InitAppFrame creates them in that order, ExitAppFrame destroys them in the
// order window manager, logger, control factory, logic manager, logic factory, document
// manager. Everything runs on the UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "duilib/Markup.h"
#include "uiframe/Singleton.h"
#include "win32/types.h"

namespace DuiLib {
class CControlUI;
}

namespace AppFrame {

class CNotifyUIImpl;
class CAppWindow;

// A creator makes a new logic object of one class (null when it cannot).
using LogicCreator = CNotifyUIImpl* (*)();

// Fixed names of the framework.
inline constexpr std::wstring_view kSubControlXml = L"subcontrol.xml";
inline constexpr std::wstring_view kIndexXml = L"index.xml";
inline constexpr std::wstring_view kAttrFile = L"file";
inline constexpr std::wstring_view kAttrParent = L"parent";
inline constexpr std::wstring_view kAttrLogic = L"logic";
inline constexpr std::wstring_view kAttrStyle = L"style";
inline constexpr std::wstring_view kStyleChild = L"child";
inline constexpr std::wstring_view kStyleDialog = L"dialog";
inline constexpr std::wstring_view kStyleFrame = L"frame";
inline constexpr std::wstring_view kStyleTool = L"tool";
inline constexpr std::wstring_view kPathSeparator = L"/";
inline constexpr std::wstring_view kLogicSeparator = L"|";

class ILogger : public CSingleton<ILogger> {
public:
    // Accepts any text and level; true.
    virtual bool Log(std::wstring_view text, int level) = 0;
};

class IDocManager : public CSingleton<IDocManager> {
public:
    // Reads an attribute of the element that the "/"-separated path names below the root of a
    // document of the skin folder. True when the value read is not empty; the value is written
    // whenever the element was reached (an absent attribute reads as empty).
    virtual bool GetAttribute(std::wstring_view file, std::wstring_view attr, std::wstring& value,
                              std::wstring_view path) = 0;
    // The element the path names; invalid when the document or a step is missing.
    virtual DuiLib::CMarkupNode GetNode(std::wstring_view file, std::wstring_view path) = 0;
};

class ILogicFactory : public CSingleton<ILogicFactory> {
public:
    virtual CNotifyUIImpl* CreateLogic(std::wstring_view className) = 0;
    virtual void RegisterLogic(std::wstring_view className, LogicCreator creator) = 0;
};

class ILogicManager : public CSingleton<ILogicManager> {
public:
    virtual CNotifyUIImpl* GetLogic(std::wstring_view className) = 0;
};

class IControlFactory : public CSingleton<IControlFactory> {
public:
    // A new control tree built from the template of that name in "subcontrol.xml"; the
    // caller owns it. Null when there is no such template.
    virtual DuiLib::CControlUI* CreateControl(std::wstring_view templateName) = 0;
    // Gives a tree that CreateControl built from that template the template's look again (the
    // template's attributes once more); false when the factory cannot.
    virtual bool ResetControl(std::wstring_view /*templateName*/,
                              DuiLib::CControlUI* /*pControl*/) {
        return false;
    }
};

// Windows by name, created from their entries of "index.xml". Operations on a name that is
// not registered return false or null (HideWindow also logs); CloseWindow returns true.
class IWindowManager : public CSingleton<IWindowManager> {
public:
    virtual void SetResourceZip(std::wstring_view name) = 0;
    // Shows (activating) and centres the window, creating it first when unknown. A "child"
    // entry is created visible but reported as false.
    virtual bool ShowWindow(std::wstring_view name) = 0;
    // Shows or hides the window, creating it first (at 0, 0, not centred) when unknown.
    virtual bool ShowWindow(std::wstring_view name, bool bShow) = 0;
    virtual bool HideWindow(std::wstring_view name) = 0;
    // Runs the window modally, owned by the owner window when that is registered; true when it
    // was closed with result 1.
    virtual bool DoModal(std::wstring_view name, const wchar_t* ownerName) = 0;
    // Posts WM_CLOSE with the result and forgets the name at once.
    virtual bool CloseWindow(std::wstring_view name, win32::UINT result) = 0;
    virtual CAppWindow* GetWindow(std::wstring_view name) = 0;
    virtual bool IsWindowVisible(std::wstring_view name) = 0;
    virtual DuiLib::CControlUI* FindControl(std::wstring_view windowName,
                                            std::wstring_view controlName) = 0;
    virtual CAppWindow* CreateWindow(std::wstring_view name, std::wstring_view indexName,
                                     const wchar_t* parentName, win32::DWORD style,
                                     win32::DWORD exStyle, int32_t createValue, int x, int y,
                                     int cx, int cy) = 0;
    virtual CAppWindow* CreateWindowCore(std::wstring_view name, std::wstring_view indexName,
                                         win32::HWND parent, win32::DWORD style,
                                         win32::DWORD exStyle, int32_t createValue, int x, int y,
                                         int cx, int cy) = 0;
    virtual bool SlideWindowLeft(std::wstring_view name, bool bIn) = 0;
    virtual bool SlideWindowBottom(std::wstring_view name, bool bIn) = 0;
    virtual bool SlideWindowScreenLeft(std::wstring_view name, bool bIn) = 0;
    virtual bool SlideWindowRight(std::wstring_view name, bool bIn) = 0;
    // Moves the window to its home place: x 0, y the home top.
    virtual bool ResetWindowPos(std::wstring_view name) = 0;
    virtual bool SetForegroundWindow(std::wstring_view name) = 0;
    virtual bool DoCase(std::wstring_view windowName, std::wstring_view caseName) = 0;
};

// Hands the module instance to the kit and creates each manager that does not exist yet.
void InitAppFrame(void* hInstance);
// Destroys the managers that exist.
void ExitAppFrame();

}  // namespace AppFrame
