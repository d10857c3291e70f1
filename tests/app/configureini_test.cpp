// "configure.ini": where it is, and the snapshot and log folders it names (a missing file or
// key and the default value all mean the program's folder plus the default, with a trace line).
#include "app/ConfigureIni.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/bexlog.h"
#include "protocol/msgprint.h"
#include "tests/platform/bex_test_util.h"
#include "tests/win32/test_util.h"

namespace {

// Checks how the path of configure.ini is derived from the program's path, and which folder a
// section resolves to for a given file and default. The fixture gives each test a temporary folder
// and sends trace output to a capture sink. The table test rewrites the file for each row, clears
// the captured text, resolves, then compares folder and trace. The clearing has to come before the
// resolving, because the trace is compared as a whole.
TEST(ConfigureIni, LiesInTheParentOfTheProgramsFolder) {
    EXPECT_EQ(ConfigureIniPathOf(L"/opt/zel/bin/zel"), L"/opt/zel/configure.ini");
    EXPECT_EQ(ConfigureIniPathOf(L"C:\\zel\\bin\\zel.exe"), L"C:\\zel\\configure.ini");
    // With no folder above the program's own, the result is the bare file name.
    EXPECT_EQ(ConfigureIniPathOf(L"/zel"), L"configure.ini");
    EXPECT_EQ(ConfigureIniPathOf(L"zel"), L"configure.ini");
}

class ConfigureIniFolders : public ::testing::Test {
protected:
    void SetUp() override {
        BexSetScreenSink(bextest::CaptureSink);
        bextest::ClearOutput();
    }
    // The sink is set through a free function and would otherwise outlive the fixture.
    void TearDown() override { BexSetScreenSink(nullptr); }
    void Write(const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the resolver opens it.
        std::ofstream(std::filesystem::path(m_dir.path()) / "configure.ini") << text;
    }
    std::wstring Ini() const { return m_dir.wpath() + L"/configure.ini"; }

    win32_test::TempDir m_dir;
    const std::wstring m_strModuleDir = L"/opt/zel/bin/";
};

struct TFolderCase {
    const char* szFile;  // null: no file
    const wchar_t* szSection;
    const wchar_t* szDefault;
    const wchar_t* szExpected;
    bool bTrace;
};

TEST_F(ConfigureIniFolders, ResolvesEachSectionsPath) {
    const TFolderCase cases[] = {
        {nullptr, kSnapshotSection, kSnapshotDefaultDir, L"/opt/zel/bin/快照/", true},
        {nullptr, kLogSection, kLogDefaultDir, L"/opt/zel/bin/Log/", true},
        {"[log]\npath=/var/zel/logs\n", kSnapshotSection, kSnapshotDefaultDir,
         L"/opt/zel/bin/快照/", true},
        {"[snapshot]\npath=快照/\n", kSnapshotSection, kSnapshotDefaultDir, L"/opt/zel/bin/快照/",
         true},
        {"[snapshot]\npath=/data/shots\n", kSnapshotSection, kSnapshotDefaultDir, L"/data/shots/",
         false},
        {"[SNAPSHOT]\nPath = 会议快照 \n", kSnapshotSection, kSnapshotDefaultDir, L"会议快照/",
         false},
        {"[log]\npath=/var/zel/logs\n", kLogSection, kLogDefaultDir, L"/var/zel/logs/", false},
        {"[snapshot]\npath=\n", kSnapshotSection, kSnapshotDefaultDir, L"/opt/zel/bin/快照/", true},
    };
    for (const TFolderCase& c : cases) {
        SCOPED_TRACE(c.szFile == nullptr ? "no file" : c.szFile);
        // Rows share one folder, so the previous row's file must go or a null row would still find
        // it.
        std::filesystem::remove(std::filesystem::path(m_dir.path()) / "configure.ini");
        if (c.szFile != nullptr) Write(c.szFile);
        bextest::ClearOutput();
        EXPECT_EQ(ResolveConfigureFolder(c.szSection, c.szDefault, Ini(), m_strModuleDir),
                  c.szExpected);
        EXPECT_EQ(bextest::Output(), c.bTrace ? std::string(kConfigureIniMissingTrace) : "");
    }
}

TEST_F(ConfigureIniFolders, TheTraceLineIsVerbatim) {
    (void)ResolveConfigureFolder(kSnapshotSection, kSnapshotDefaultDir, Ini(), m_strModuleDir);
    // The table compares with the constant itself; only this literal notices a change to the
    // constant's text.
    EXPECT_EQ(bextest::Output(),
              "\n[CSaveLog::GetLogPathFromIni] can't get the path of the log folder \n");
}

}  // namespace
