#include "app/zelApp.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/ExceptionOutput.h"
#include "app/MessageBox.h"
#include "app/ZelMsgManager.h"
#include "app/SystemConfig.h"
#include "app/ConsoleCmds.h"
#include "app/TelnetIni.h"
#include "app/TerminalFtp.h"
#include "app/UIDataMgr.h"
#include "app/WindowNames.h"
#include "platform/bexinit.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/DisplayChoice.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "win32/codepage.h"
#include "win32/display.h"
#include "win32/files.h"
#include "win32/instance.h"
#include "win32/paths.h"
#include "win32/window.h"

char g_szCrashReportPath[260] = {};

namespace {

// Requests to the application's helper window, a hidden window of the UI thread.
constexpr win32::UINT kMsgActivate = win32::WM_APP + 1;
constexpr win32::UINT kMsgSnapshot = win32::WM_APP + 2;
constexpr wchar_t kHelperClass[] = L"ZelAppHelper";

// The one application object's settings that the helper window reads (UI thread). Filled
// from the application object at start-up, never from its constructor (the order of static
// construction across files is not fixed).
struct HelperState {
    std::wstring appName;
    std::string snapshotPath;
    bool quitAfterSnapshot = false;
};
HelperState g_helper;

// The facade's two ways out to the UI: every session id goes on to the bus, and the few
// questions it asks itself are the console's message box.
class CConsoleFacadeUI : public IFacadeUI {
public:
    void PostToBus(uint32_t dwMsg, win32::WPARAM wParam, win32::LPARAM lParam) override {
        PostUIMsg(dwMsg, wParam, lParam);
    }
    bool AskQuestion(const wchar_t* szText, bool bShowCancel) override {
        return ShowMessageBox(szText != nullptr ? szText : L"", bShowCancel);
    }
};

// Brings the console forward: the top-level window that carries the application's property.
void ActivateRunningConsole() {
    for (win32::HWND hwnd = win32::FindWindowEx(nullptr, nullptr, nullptr, nullptr);
         hwnd != nullptr; hwnd = win32::FindWindowEx(nullptr, hwnd, nullptr, nullptr)) {
        if (win32::GetProp(hwnd, g_helper.appName.c_str()) == nullptr) continue;
        if (win32::IsIconic(hwnd)) win32::ShowWindow(hwnd, win32::SW_RESTORE);
        if (win32::GetForegroundWindow() != hwnd) {
            win32::ShowWindow(hwnd, win32::SW_RESTORE);
            win32::SetForegroundWindow(hwnd);
        }
        std::fprintf(stderr, "zel: brought to the front by a second start\n");
        return;
    }
}

void WriteSnapshot() {
    AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
    AppFrame::CAppWindow* window = wm != nullptr ? wm->GetWindow(kWndZel) : nullptr;
    if (window == nullptr) return;
    // Written whole, so that a reader never sees half a file, and only ever in place of a
    // regular file: a device, a folder or a link at the path is refused and left as it was.
    const char* path = g_helper.snapshotPath.c_str();
    win32::FileReplacement file(g_helper.snapshotPath, 0666, win32::FileModeRule::kLessUmask);
    if (window->GetPaintManager().SaveSnapshot(file)) {
        std::fprintf(stderr, "zel: snapshot written to %s\n", path);
    } else if (file.Error() != 0) {
        std::fprintf(stderr, "zel: snapshot to %s failed: %s\n", path,
                     std::generic_category().message(file.Error()).c_str());
    } else {
        std::fprintf(stderr, "zel: snapshot to %s failed\n", path);
    }
    if (g_helper.quitAfterSnapshot) win32::PostQuitMessage(0);
}

win32::LRESULT HelperProc(win32::HWND hwnd, win32::UINT msg, win32::WPARAM wParam,
                          win32::LPARAM lParam) {
    if (msg == kMsgActivate) {
        ActivateRunningConsole();
        return 0;
    }
    if (msg == kMsgSnapshot) {
        WriteSnapshot();
        return 0;
    }
    return win32::DefWindowProc(hwnd, msg, wParam, lParam);
}

win32::HWND CreateHelperWindow() {
    win32::WNDCLASSEX wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &HelperProc;
    wc.lpszClassName = kHelperClass;
    win32::RegisterClassEx(&wc);
    return win32::CreateWindowEx(0, kHelperClass, L"", win32::WS_POPUP, 0, 0, 0, 0, nullptr,
                                 nullptr, nullptr, nullptr);
}

}  // namespace

// NOTE: the path is a Linux file name, so it is kept in the file system's encoding (UTF-8)
// rather than the 8-bit code page of protocol text.
void SetCrashReportPath(const std::wstring& folder) {
    std::string path = win32::NativePath(folder + L"exception.log");
    std::size_t n = std::min(path.size(), sizeof(g_szCrashReportPath) - 1);
    std::memcpy(g_szCrashReportPath, path.data(), n);
    g_szCrashReportPath[n] = '\0';
}

CzelApp::CzelApp() {
    std::wstring exe(4096, L'\0');
    win32::DWORD len =
        win32::GetModuleFileName(nullptr, exe.data(), static_cast<win32::DWORD>(exe.size()));
    exe.resize(len);
    std::size_t slash = exe.find_last_of(L"/\\");
    m_strAppName = slash == std::wstring::npos ? exe : exe.substr(slash + 1);
    if (m_strAppName.empty()) m_strAppName = L"zel";
}

CzelApp::~CzelApp() = default;

void CzelApp::PrintUsage(std::FILE* out) {
    std::fputs(
        "Usage: zel [OPTION]...\n"
        "The touch-panel console of the meeting room. Run it from the folder that holds\n"
        "\"system.xml\" and the skin.\n"
        "\n"
        "  --display=sdl          show the console in an SDL window\n"
        "  --display=headless     show nothing (also --headless); the default without a desktop\n"
        "  --snapshot FILE        write a PNG picture of the start window to FILE once it is\n"
        "                         shown (a relative FILE is taken from the current folder)\n"
        "  --quit-after-snapshot  end after writing the picture\n"
        "  --terminal-ftp-port N  reach the room terminal's FTP server on port N (default 21)\n"
        "  --help                 show this text and end\n",
        out);
}

bool CzelApp::ParseCommandLine(int argc, char** argv) {
    g_helper = HelperState{};
    m_bHelpAsked = false;
    SetTerminalFtpPort(kTerminalFtpDefaultPort);
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            m_bHelpAsked = true;
        } else if (arg == "--snapshot" && i + 1 < argc) {
            // Fixed now: the folder the user started the program from, whatever happens later.
            std::error_code error;
            std::filesystem::path path = std::filesystem::absolute(argv[++i], error);
            g_helper.snapshotPath = error ? std::string(argv[i]) : path.lexically_normal().string();
        } else if (arg == "--headless" || arg == "--display=headless") {
            m_eDisplay = DuiLib::DisplayChoice::Headless;
        } else if (arg == "--display=sdl") {
            m_eDisplay = DuiLib::DisplayChoice::Sdl;
        } else if (arg == "--quit-after-snapshot") {
            g_helper.quitAfterSnapshot = true;
        } else if (arg == "--terminal-ftp-port" && i + 1 < argc) {
            uint16_t wPort = 0;
            if (!ParseTerminalFtpPort(argv[++i], wPort)) {
                std::fprintf(stderr, "zel: --terminal-ftp-port takes a port from 1 to 65535\n");
                return false;
            }
            SetTerminalFtpPort(wPort);
        } else {
            std::fprintf(stderr, "zel: unknown option %s (zel --help lists the options)\n",
                         argv[i]);
            return false;
        }
    }
    return true;
}

std::string CzelApp::GetSnapshotPath() const {
    return g_helper.snapshotPath;
}

bool CzelApp::CheckSingleInstance() {
    m_pInstanceGuard = std::make_unique<win32::SingleInstance>(m_strAppName);
    switch (m_pInstanceGuard->Acquire()) {
        case win32::SingleInstance::Result::kFirst:
            return true;
        case win32::SingleInstance::Result::kError:
            // Without a lock the console still starts: refusing would leave the room without one.
            std::fprintf(stderr, "zel: the single-instance lock could not be taken\n");
            return true;
        case win32::SingleInstance::Result::kOtherActivated:
            std::fprintf(stderr, "zel: brought the running console to the front\n");
            m_pInstanceGuard.reset();
            return false;
        default:
            std::fprintf(stderr, "zel: another console runs but did not answer\n");
            m_pInstanceGuard.reset();
            return false;
    }
}

win32::BOOL CzelApp::InitInstance() {
    if (!CheckSingleInstance()) return FALSE;
    g_helper.appName = m_strAppName;
    // The SDL window when a desktop is there (or "--display=sdl" asks for it), else headless.
    std::string strDisplayError;
    m_pDisplay = DuiLib::CreateDisplay(m_eDisplay, &strDisplayError);
    if (m_pDisplay == nullptr) {
        std::fprintf(stderr, "zel: no display: %s\n", strDisplayError.c_str());
        return FALSE;
    }
    win32::SetDisplayBackend(m_pDisplay.get());
    SetCrashReportPath(win32::GetProgramFolder());
    // The debug shell's credentials, before anything starts the platform.
    ApplyTelnetIni();
    // A fault from here on leaves the text report; the UI event bus is made by the system
    // document's loader.
    InstallCrashHandler();
    AppFrame::InitAppFrame(win32::GetModuleHandle(nullptr));
    SetSystemConfigPath(kSystemConfigFile);
    // The terminal facade and its session; a facade without a session answers 27501 later.
    static CConsoleFacadeUI s_facadeUI;
    CCommonInterface::SetFacadeUI(&s_facadeUI);
    CCommonInterface::GetInstance()->InitSession();
    // The console's own commands at the debug shell.
    RegisterConsoleCmds();
    // The message box reads the room's call state through the facade.
    SetMessageBoxSession(CCommonInterface::GetInstance());
    // The server facade: its hidden window "CurlCommon" and the server client "CurlLib".
    CCurlInterface::SetFacadeUI(&s_facadeUI);
    CCurlInterface::GetInstance()->InitSession();
    ShowMainWindow();
    return TRUE;
}

bool CzelApp::ShowMainWindow() {
    CUIDataMgr* data = CUIDataMgr::GetInstance();
    AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
    bool shown = data->m_bPcVersion ? wm->ShowWindow(kWndZel) : wm->ShowWindow(kWndZel, true);
    if (AppFrame::CAppWindow* window = wm->GetWindow(kWndZel)) {
        m_hMainWnd = window->GetHWND();
        // The start window's pages (the login page first) take their ids from the bus. The main
        // frame registers the window again when it is created; a second AddWindow does nothing.
        if (CZelMsgManager* bus = CZelMsgManager::GetInstance()) bus->AddWindow(m_hMainWnd);
        win32::SetProp(m_hMainWnd, m_strAppName.c_str(), reinterpret_cast<win32::HANDLE>(1));
    }
    if (!shown) {
        std::fprintf(stderr, "zel: the start window could not be shown\n");
        return false;
    }
    m_hHelperWnd = CreateHelperWindow();
    if (m_pInstanceGuard != nullptr)
        m_pInstanceGuard->SetActivateTarget(m_hHelperWnd, kMsgActivate);
    if (!g_helper.snapshotPath.empty()) win32::PostMessage(m_hHelperWnd, kMsgSnapshot, 0, 0);

    win32::MSG msg{};
    while (win32::GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (!DuiLib::CPaintManagerUI::TranslateMessage(&msg)) {
            win32::TranslateMessage(&msg);
            win32::DispatchMessage(&msg);
        }
    }
    m_nExitCode = static_cast<int>(msg.wParam);
    return false;
}

int CzelApp::ExitInstance() {
    // Ended by its message loop (a quit message, the window system's close): the login workers
    // that have ended are joined as at the menu's quit; one still connecting is left to the
    // process's end.
    CCommonInterface::GetInstance()->JoinEndedConnectThreads();
    // The platform stops here as at the menu's quit: its applications ("CurlLib", the
    // terminal's) still handle messages with the controllers and the message printers, which
    // are statics that the process's end destroys after this returns.
    BexQuit();
    AppFrame::ExitAppFrame();
    if (win32::IsWindow(m_hMainWnd)) win32::RemoveProp(m_hMainWnd, m_strAppName.c_str());
    if (win32::IsWindow(m_hHelperWnd)) win32::DestroyWindow(m_hHelperWnd);
    m_pInstanceGuard.reset();
    if (m_pDisplay != nullptr) {
        win32::SetDisplayBackend(nullptr);
        m_pDisplay.reset();
    }
    RemoveCrashHandler();
    return m_nExitCode;
}

int CzelApp::Run() {
    if (!InitInstance()) return 0;
    return ExitInstance();
}
