/*
 * Loads "system.xml" files written into a temporary tree and checks what the loader leaves in
 * process-wide state: the resource path and layout scale of CPaintManagerUI, and the mode and
 * screen size in CUIDataMgr. The fixture moves the process into that tree because the files are
 * named relative to the working folder, and puts path, scale and folder back afterwards. A table
 * runs resolution strings through desktop mode, while single tests cover an absent file and panel
 * mode. The last test looks at the CUIDataMgr singleton alone.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/SystemConfig.h"
#include "app/UIDataMgr.h"
#include "duilib/PaintManagerUI.h"
#include "tests/common/param_name.h"
#include "uiframe/AppFrame.h"

namespace fs = std::filesystem;
using DuiLib::CPaintManagerUI;

namespace {

// The console's working folder two levels down a fresh temporary tree, so that the panel
// mode's "system.xml" two folders above the skin folder ("<top>/run/skin/../../") is <top>.
class SystemConfig : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zel-sysconf-XXXXXX").string();
        // mkdtemp writes the generated name over the X's, so it needs the string's own writable
        // buffer.
        top = mkdtemp(pattern.data());
        run = top / "run";
        fs::create_directories(run / "skin");
        old = fs::current_path();
        fs::current_path(run);
        AppFrame::InitAppFrame(nullptr);
        CUIDataMgr* data = CUIDataMgr::GetInstance();
        // Start values that the panel mode and size checks cannot mistake for a result: they pass
        // only if the loader has written the fields.
        data->m_bPcVersion = 1;
        data->m_nScreenWidth = data->m_nScreenHeight = -1;
    }
    void TearDown() override {
        AppFrame::ExitAppFrame();
        CPaintManagerUI::SetLayoutScale(false);
        CPaintManagerUI::SetResourcePath(L"");
        // The working folder lies inside the tree, so the process leaves it before the tree is
        // removed.
        fs::current_path(old);
        fs::remove_all(top);
    }
    static void Write(const fs::path& file, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the loader reads it.
        std::ofstream(file) << text;
    }

    fs::path top, run, old;
};

TEST_F(SystemConfig, AbsentFileMeansPanelModeDefaultSkinAndDesignSize) {
    // An absent file is no failure: the call still returns true and the defaults below apply.
    EXPECT_TRUE(LoadSystemConfig(L"system.xml"));
    EXPECT_EQ(CPaintManagerUI::GetResourcePath(), L"skin/");
    EXPECT_FALSE(CUIDataMgr::GetInstance()->m_bPcVersion);
    EXPECT_EQ(CUIDataMgr::GetInstance()->m_nScreenWidth, 1920);
    EXPECT_EQ(CUIDataMgr::GetInstance()->m_nScreenHeight, 1200);
    EXPECT_FALSE(CPaintManagerUI::IsLayoutScaled());
}

// One resolution string and the outcome expected of it; "what" becomes the test's name.
struct ResolutionCase {
    const char* what;
    const char* resolution;
    bool scaled;
    int width, height;
};

class DesktopResolution : public SystemConfig,
                          public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(DesktopResolution, ScalesAgainstTheDesignScreen) {
    const ResolutionCase& c = GetParam();
    Write(run / "system.xml",
          std::string("<System skin=\"look\\\" pcversion=\"true\" Resolution=\"") + c.resolution +
              "\" />");
    // Setting the path also loads the file: no LoadSystemConfig call follows, yet the checks below
    // see its values. The skin's trailing backslash comes back as a slash.
    SetSystemConfigPath(L"system.xml");
    EXPECT_EQ(GetSystemConfigPath(), L"system.xml");
    EXPECT_EQ(CPaintManagerUI::GetResourcePath(), L"look/");
    EXPECT_TRUE(CUIDataMgr::GetInstance()->m_bPcVersion);
    EXPECT_EQ(CPaintManagerUI::IsLayoutScaled(), c.scaled);
    EXPECT_EQ(CUIDataMgr::GetInstance()->m_nScreenWidth, c.width);
    EXPECT_EQ(CUIDataMgr::GetInstance()->m_nScreenHeight, c.height);
    if (c.scaled) {
        // The axes scale separately: 1366,768 gives 1366 / 1920 = 0.711 across and 768 / 1200 =
        // 0.64 down.
        EXPECT_NEAR(CPaintManagerUI::GetScaleX(), c.width / 1920.0, 1e-9);
        EXPECT_NEAR(CPaintManagerUI::GetScaleY(), c.height / 1200.0, 1e-9);
    }
}

// A string that is not two positive numbers with one separator falls back to the unscaled design
// size. The "1920x1200" row gives the same result whether it is parsed or falls back, so it does
// not prove that "x" separates.
INSTANTIATE_TEST_SUITE_P(
    Table, DesktopResolution,
    ::testing::Values(ResolutionCase{"design size", "1920x1200", false, 1920, 1200},
                      ResolutionCase{"star", "1280*800", true, 1280, 800},
                      ResolutionCase{"width only", "1024", false, 1920, 1200},
                      ResolutionCase{"two stars", "1024**768", false, 1920, 1200},
                      ResolutionCase{"comma", "1366,768", true, 1366, 768},
                      ResolutionCase{"negative width", "-1280*800", false, 1920, 1200},
                      ResolutionCase{"empty", "", false, 1920, 1200}),
    zel_test::NameBy(&ResolutionCase::what));

// Only the lower-case "true" of the desktop table selects desktop mode. The two files hold
// different sizes, so 1280 by 800 proves that the upper one was read and the 1024*600 beside the
// skin folder ignored.
TEST_F(SystemConfig, CapitalTrueSelectsPanelModeWhichReadsTheResolutionTwoFoldersAboveTheSkin) {
    Write(run / "system.xml", "<System pcversion=\"True\" Resolution=\"1024*600\" />");
    Write(top / "system.xml", "<System Resolution=\"1280*800\" />");
    EXPECT_TRUE(LoadSystemConfig(L"system.xml"));
    EXPECT_FALSE(CUIDataMgr::GetInstance()->m_bPcVersion);
    EXPECT_EQ(CUIDataMgr::GetInstance()->m_nScreenWidth, 1280);
    EXPECT_EQ(CUIDataMgr::GetInstance()->m_nScreenHeight, 800);
    EXPECT_TRUE(CPaintManagerUI::IsLayoutScaled());
    EXPECT_NEAR(CPaintManagerUI::GetScaleX(), 0.6667, 1e-4);
    EXPECT_NEAR(CPaintManagerUI::GetScaleY(), 0.6667, 1e-4);
}

// Reads the singleton's initial values, so it needs a process in which no earlier test has changed
// them.
TEST(UIDataMgr, OneInstanceWithItsStartValues) {
    CUIDataMgr* data = CUIDataMgr::GetInstance();
    EXPECT_EQ(data, CUIDataMgr::GetInstance());
    EXPECT_TRUE(data->m_bPcVersion);
    EXPECT_EQ(data->m_nCallState, 0);
    EXPECT_EQ(data->m_nScreenWidth, 1920);
    EXPECT_EQ(data->m_nScreenHeight, 1200);
    EXPECT_EQ(data->m_tUserDefInfo.m_achText[0], 0);
    data->SetCurBackName(L"AddrBookDlg");
    EXPECT_EQ(data->GetCurBackName(), L"AddrBookDlg");
    EXPECT_EQ(data->GetBackName2(), L"");
}

}  // namespace
