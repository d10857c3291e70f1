// CzelApp: the console's application object. InitInstance does the whole start-up (single
// instance, the UI framework, "system.xml", the start window "zel" and its message loop);
// ExitInstance undoes what it must when the loop ends by a quit message. The main frame's quit
// ends the process directly (BexQuit, then _exit): nothing here needs to run for that, the
// lock and the activation socket go with the process.
#pragma once

#include "duilib/DisplayChoice.h"

#include <cstdio>
#include <memory>
#include <string>

#include "win32/types.h"

namespace win32 {
class DisplayBackend;
class SingleInstance;
}  // namespace win32

// The text report of the crash handler: the program's folder and "exception.log", 8-bit
// text of at most 259 characters.
extern char g_szCrashReportPath[260];
// Fills g_szCrashReportPath from a folder that ends with a separator; longer paths are cut.
void SetCrashReportPath(const std::wstring& folder);

class CzelApp {
public:
    // The application name is the executable's base name.
    CzelApp();
    ~CzelApp();
    CzelApp(const CzelApp&) = delete;
    CzelApp& operator=(const CzelApp&) = delete;

    // Options of the console program (PrintUsage lists them): "--snapshot FILE" writes a PNG of
    // the start window once it is shown, FILE taken from the current folder at this call;
    // "--quit-after-snapshot" then ends the message loop; "--headless" shows nothing even where a
    // display exists; "--help" asks for the list. False for an unknown option.
    bool ParseCommandLine(int argc, char** argv);
    // The snapshot file as ParseCommandLine fixed it; empty without "--snapshot".
    std::string GetSnapshotPath() const;
    // True when the command line asked for the options' list.
    bool IsHelpAsked() const { return m_bHelpAsked; }
    static void PrintUsage(std::FILE* out);

    // TRUE once the start window's message loop has ended; FALSE for a second start.
    win32::BOOL InitInstance();
    // The exit code of the message loop.
    int ExitInstance();
    // InitInstance, then ExitInstance unless this was a second start (exit code 0).
    int Run();

    const std::wstring& GetAppName() const { return m_strAppName; }

    // True when this is the only console; false after asking the running one to come forward.
    bool CheckSingleInstance();
    // Shows the start window and runs the message loop while it was shown; false.
    bool ShowMainWindow();

private:
    std::wstring m_strAppName;
    std::unique_ptr<win32::SingleInstance> m_pInstanceGuard;
    // The screen the console is shown on; none when headless (the default without a display).
    std::unique_ptr<win32::DisplayBackend> m_pDisplay;
    DuiLib::DisplayChoice m_eDisplay = DuiLib::DisplayChoice::Auto;
    win32::HWND m_hHelperWnd = nullptr;
    win32::HWND m_hMainWnd = nullptr;
    int m_nExitCode = 0;
    bool m_bHelpAsked = false;
};
