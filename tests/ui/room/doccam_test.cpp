// The document cameras of the centre control on the page test bench, and the snapshot fetched
// from a real FTP server (pyftpdlib) on a loopback address into the snapshot folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/ConfigureIni.h"
#include "app/TerminalFtp.h"
#include "app/UIMsgDef.h"
#include "app/WindowNames.h"
#include "duilib/ComboUI.h"
#include "duilib/ControlUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "protocol/msgprint.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "tests/common/child_process.h"
#include "tests/common/peer_process.h"
#include "tests/ui/pagebench/BenchFakes.h"
#include "tests/ui/pagebench/PageBench.h"
#include "tests/win32/test_util.h"
#include "ui/room/CenterCtrlLogic.h"
#include "win32/codepage.h"
#include "win32/window.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Gives the wide string for a name of the centre control's table, as the bench lookups need it.
std::wstring DoccamN(EmCenterCtrlName id) {
    return std::wstring(CenterCtrlName(id));
}

// Builds a camera that is marked as in use; power must be given, while the first preset and the
// VISCA protocol are the defaults.
TCentreDCamCfg Cam(EmDCamPower emPower, EmDCamRecallNum emPreset = emDCamRecallOne,
                   EmDCamProType emType = emVISCAPro) {
    TCentreDCamCfg cfg{};
    cfg.bDCamUsed = 1;
    cfg.emDCamPowerMode = emPower;
    cfg.emDCamRecallNum = emPreset;
    cfg.emDcamProType = emType;
    return cfg;
}

// Drives the camera page through one bench per test: Report supplies a state as the terminal
// would, and the small readers below turn controls into values that can be compared.
class DocCamBench : public ::testing::Test {
protected:
    void SetUp() override {
        // The fakes and the log recorder have to be in place before the window opens and its pages
        // start calling the services.
        m_bench.AttachFakes();
        m_bench.RecordLink(&TPageLinks::AddMsg, L"AddMsg");
        m_bench.Open(kWndRoomControlDlg);
        // The camera page in front (its tab belongs to the room's sound and pictures page).
        auto* tab = static_cast<DuiLib::CSlideTabLayoutUI*>(
            m_bench.Find(kWndRoomControlDlg, DoccamN(nmCcSlideTab))
                ->GetInterface(L"SlideTabLayout"));
        tab->SelectItem(1);
        // Lets the slide to the camera page finish before a test looks at its controls.
        m_bench.Advance(200);
    }
    pagebench::FakeZelCenterCtrlIF& Center() { return m_bench.Fakes().center; }
    // The terminal reports the cameras (the current one's record is cfg) and the ports.
    void Report(const std::map<uint8_t, TCentreDCamCfg>& cams, const TCentreDCamCfg& cur,
                EmComType com2, EmComType com3) {
        // The ports are kept in the fixture because the fake receives a pointer to them. A test
        // can later change m_com and post a message without another Set.
        m_com[0] = com2;
        m_com[1] = com3;
        Center().Set("GetDCamMap", cams);
        Center().Set("GetDCamCfg", cur);
        Center().Set("GetSelectCom", static_cast<const EmComType*>(m_com));
        // Posted last, since the page reads the values set above while handling it.
        m_bench.Post(UI_DCAM_STATE_NTY, 0, 0);
    }
    DuiLib::CComboUI* Combo() {
        DuiLib::CControlUI* c = m_bench.Find(kWndRoomControlDlg, DoccamN(nmCcComboDCamSel));
        return c != nullptr ? static_cast<DuiLib::CComboUI*>(c->GetInterface(L"Combo")) : nullptr;
    }
    // A row without its text control appears as "?" and keeps its place, so a comparison shows
    // which row is wrong. A missing combo gives an empty list.
    std::vector<std::wstring> Rows() {
        std::vector<std::wstring> rows;
        DuiLib::CComboUI* combo = Combo();
        for (int i = 0; combo != nullptr && i < combo->GetCount(); ++i) {
            DuiLib::CControlUI* text =
                m_bench.Pm(kWndRoomControlDlg)
                    ->FindSubControlByName(combo->GetItemAt(i), DoccamN(nmCcItemText));
            rows.push_back(text != nullptr ? text->GetText() : L"?");
        }
        return rows;
    }
    // False also covers a control that is missing or is not an option.
    bool Selected(EmCenterCtrlName id) {
        DuiLib::CControlUI* c = m_bench.Find(kWndRoomControlDlg, DoccamN(id));
        auto* o =
            c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
        return o != nullptr && o->IsSelected();
    }
    bool Enabled(EmCenterCtrlName id) {
        DuiLib::CControlUI* c = m_bench.Find(kWndRoomControlDlg, DoccamN(id));
        return c != nullptr && c->IsEnabled();
    }
    // An empty log gives an empty string, so a prefix check fails normally and back() is not
    // called on an empty list.
    std::wstring LastLog() {
        return m_bench.LinkCalls().empty() ? L"" : m_bench.LinkCalls().back();
    }

    pagebench::CPageBench m_bench;
    // Index 0 is COM2 and index 1 is COM3; both start as a lifting screen, which means no camera
    // on either port.
    EmComType m_com[2] = {emDFScreen, emDFScreen};
};

TEST_F(DocCamBench, TheListFollowsThePortsAndTheCurrentCameraItsPosition) {
    // The three cameras are reported in each case below, so the rows differ through the ports' use
    // alone.
    const std::map<uint8_t, TCentreDCamCfg> cams = {
        {0, Cam(emDCamPowerOn)}, {1, Cam(emDCamPowerOn)}, {2, Cam(emDCamPowerOn)}};
    // Camera 0 is the DOCCAM port, 1 is COM2 and 2 is COM3. Row and camera number part ways in the
    // last case: without a camera on COM2, camera 2 sits in row 1.
    struct {
        EmComType com2, com3;
        uint8_t byCur;
        std::vector<std::wstring> rows;
        int nRow;
    } const cases[] = {
        {emDFScreen, emDFScreen, 0, {L"DOCCAM口文档摄像机"}, 0},
        {emDCam, emDFScreen, 1, {L"DOCCAM口文档摄像机", L"COM2口文档摄像机"}, 1},
        {emDCam, emDCam, 2, {L"DOCCAM口文档摄像机", L"COM2口文档摄像机", L"COM3口文档摄像机"}, 2},
        {emDFScreen, emDCam, 2, {L"DOCCAM口文档摄像机", L"COM3口文档摄像机"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byCur));
        // Result first, camera number second. It comes before the report, so that the list is
        // filled with this camera already current.
        m_bench.Post(UI_DCAM_SELECTED_IND, 1, c.byCur);  // the terminal's current camera
        Report(cams, Cam(emDCamPowerOn), c.com2, c.com3);
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(Combo()->GetCurSel(), c.nRow);
        // The logic keeps the camera's number and not its row, so 2 is expected even where the row
        // is 1.
        EXPECT_EQ(CCenterCtrlLogic::GetInstance()->GetCurDCam(), c.byCur);
    }
    // COM2 turns into a lifting screen while its camera is current: back to camera 0.
    m_bench.Post(UI_DCAM_SELECTED_IND, 1, 1);
    Report(cams, Cam(emDCamPowerOn), emDCam, emDFScreen);
    // Clears the earlier calls, so that the single SelectDCam counted below can only come from the
    // port change.
    Center().ClearCalls();
    // Changes the array that the fake already points to; the next message makes the page read it
    // again.
    m_com[0] = emDFScreen;
    m_bench.Post(UI_SELECT_COM_IND, 0, 0);
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"DOCCAM口文档摄像机"}));
    ASSERT_EQ(Center().Count("SelectDCam"), 1u);
    EXPECT_EQ(Center().Last("SelectDCam").Arg<uint8_t>(0), 0);
}

TEST_F(DocCamBench, APelcoCameraReportedOffCountsAsOn) {
    // The list entry and the current record are given the same values, as the page gets them
    // through two separate calls.
    Report({{0, Cam(emDCamPowerOff, emDCamRecallTwo, emPELCOPro)}},
           Cam(emDCamPowerOff, emDCamRecallTwo, emPELCOPro), emDFScreen, emDFScreen);
    EXPECT_TRUE(Selected(nmCcCheckCam));
    EXPECT_TRUE(Enabled(nmCcBtnSnapShot));
    EXPECT_TRUE(Selected(nmCcPreposeA4));
    // Presets are held as an index from 0: emDCamRecallTwo is index 1 and belongs to the A4
    // option.
    EXPECT_EQ(CCenterCtrlLogic::GetInstance()->GetDCamPreset(), 1);
    // The automatic white balance button is hidden for a PELCO camera.
    EXPECT_FALSE(m_bench.Find(kWndRoomControlDlg, DoccamN(nmCcBtnAutoWB))->IsVisible());
    // Selecting the check compared with the reported power (off) asks for power on.
    EXPECT_EQ(Center().Last("SetDCamPower").Arg<EmDCamPower>(0), emDCamPowerOn);
}

TEST_F(DocCamBench, PowerAndPresetResults) {
    Report({{0, Cam(emDCamPowerOn, emDCamRecallOne)}}, Cam(emDCamPowerOn, emDCamRecallOne),
           emDFScreen, emDFScreen);
    ASSERT_TRUE(Selected(nmCcPreposeA3));
    // A failed power-off: controls on again, logged, the check back to on.
    m_bench.Post(UI_DCAM_POWER_IND, 0, emDCamPowerOff);
    EXPECT_EQ(LastLog().rfind(L"AddMsg 关闭文档摄像机失败", 0), 0u);
    EXPECT_TRUE(Enabled(nmCcBtnSnapShot));
    EXPECT_TRUE(Selected(nmCcCheckCam));
    m_bench.Post(UI_DCAM_POWER_IND, 0, emDCamPowerOn);
    EXPECT_EQ(LastLog().rfind(L"AddMsg 开启文档摄像机失败", 0), 0u);
    // A failed power-on leaves the camera off, so the snapshot button stays disabled.
    EXPECT_FALSE(Enabled(nmCcBtnSnapShot));

    // Presets: a recall only when it differs; a failure logged and the option put back.
    Center().ClearCalls();
    // The camera is at A3, so choosing A5 is a change and sends a recall for the third preset.
    m_bench.Select(kWndRoomControlDlg, DoccamN(nmCcPreposeA5), true);
    EXPECT_EQ(Center().Last("RecallDCamPreset").Arg<EmDCamRecallNum>(0), emDCamRecallThree);
    // Result 0 with index 2: the indexes 0, 1 and 2 stand for A3, A4 and A5, hence A5 in the
    // logged text.
    m_bench.Post(UI_DOC_CAM_PREPOS_SEL_IND, 0, 2);
    EXPECT_EQ(LastLog().rfind(L"AddMsg 文档摄像机预置位A5设置失败", 0), 0u);
    // The option returns to A3, the preset still in force after the refused recall.
    EXPECT_TRUE(Selected(nmCcPreposeA3));
    m_bench.Click(kWndRoomControlDlg, DoccamN(nmCcBtnSavePrepose));
    // Saving uses the preset in force. After the refused change this is index 0 again and not the
    // 2 that was tried.
    EXPECT_EQ(Center().Last("SetDCamPreset").Arg<EmDCamPresetNum>(0), 0);
}

TEST_F(DocCamBench, SnapshotWithoutAPresetAsksAndWithFtpClosedOpensItAndSendsAtOnce) {
    // No camera state has been reported yet, so there is no preset and the page asks for one
    // without sending a command.
    m_bench.Click(kWndRoomControlDlg, DoccamN(nmCcBtnSnapShot));
    ASSERT_EQ(m_bench.Boxes().size(), 1u);
    EXPECT_EQ(m_bench.Boxes()[0].strText, L"请先设置文档摄像机预置位");
    EXPECT_EQ(Center().Count("SetDocSetSnapShotCmd"), 0u);

    Report({{0, Cam(emDCamPowerOn, emDCamRecallOne)}}, Cam(emDCamPowerOn, emDCamRecallOne),
           emDFScreen, emDFScreen);
    // The zeroed record has bOpen at 0, so the page takes the server as closed.
    TWQFtpInfo ftp{};
    QvxSetText(ftp.achUserName, "ftpadmin");
    m_bench.Fakes().diag.Set("GetFtpInfo", ftp);
    m_bench.Click(kWndRoomControlDlg, DoccamN(nmCcBtnSnapShot));
    ASSERT_EQ(m_bench.Fakes().diag.Count("SetFtp"), 1u);
    // The page asks for the server to be opened by sending the settings with bOpen set to 1.
    EXPECT_EQ(m_bench.Fakes().diag.Last("SetFtp").Arg<TWQFtpInfo>(0).bOpen, 1);
    // The snapshot command goes out in the same click, although the answer to the opening has not
    // arrived.
    EXPECT_EQ(Center().Count("SetDocSetSnapShotCmd"), 1u);
    // The terminal answers with the server still closed: reported, and again on a later answer.
    m_bench.Post(UI_SET_ZV_FTP_RSP, 0, 0);
    EXPECT_EQ(LastLog().rfind(std::wstring(L"AddMsg ") + kFtpOpenFailedText, 0), 0u);
    // The snapshot then fails at the download: the server is not open.
    m_bench.Post(UI_DOC_SNAPSHOT_IND, 1, 0);
    const auto& calls = m_bench.LinkCalls();
    // Stops the test before the index size() - 2 below could run past the start of the list.
    ASSERT_GE(calls.size(), 2u);
    // One failed download logs two lines, first the reason and then the failure itself, so the
    // reason is the last but one.
    EXPECT_EQ(calls[calls.size() - 2].rfind(std::wstring(L"AddMsg ") + kFtpNotOpenText, 0), 0u);
    EXPECT_EQ(calls.back().rfind(L"AddMsg 文档摄像机快照下载失败", 0), 0u);
    // Result 0 means that the terminal made no picture; this has its own text, apart from a failed
    // download.
    m_bench.Post(UI_DOC_SNAPSHOT_IND, 0, 0);
    EXPECT_EQ(LastLog().rfind(L"AddMsg 文档摄像机快照生成失败", 0), 0u);
}

TEST(DocCamSnapshotName, DatedAndNumberedWhileTaken) {
    win32_test::TempDir dir;
    // The folder is passed with its closing slash, the form in which the logic joins it to a file
    // name.
    const std::wstring folder = dir.wpath() + L"/";
    // The fields run year, month, day of week, day, hour, minute, second, millisecond. This is 7
    // March at 09:05:42, which gives 20260307_0905: padded with zeros and without the seconds.
    const win32::SYSTEMTIME st{2026, 3, 0, 7, 9, 5, 42, 0};
    EXPECT_EQ(CCenterCtrlLogic::SnapshotFileName(folder, st), L"快照_20260307_0905.jpg");
    // Creates the file so that the name is taken; the next call has to add _1, and after the
    // second file _2.
    std::ofstream(fs::path(dir.path()) / "快照_20260307_0905.jpg") << "x";
    EXPECT_EQ(CCenterCtrlLogic::SnapshotFileName(folder, st), L"快照_20260307_0905_1.jpg");
    std::ofstream(fs::path(dir.path()) / "快照_20260307_0905_1.jpg") << "x";
    EXPECT_EQ(CCenterCtrlLogic::SnapshotFileName(folder, st), L"快照_20260307_0905_2.jpg");
    EXPECT_EQ(CCenterCtrlLogic::SnapshotFileName(folder, {2026, 12, 0, 31, 23, 59, 0, 0}),
              L"快照_20261231_2359.jpg");
}

// The whole snapshot: taken with preset 3 (A5), fetched from the terminal's FTP server into the
// program folder's "快照/" (no configure.ini beside the test program), twice in one minute.
TEST_F(DocCamBench, SnapshotIsFetchedByteIdenticalUnderTheDatedNames) {
    win32_test::TempDir root;
    // The bytes above 0x7F at both ends would show any text conversion on the way.
    const std::string image = "\xff\xd8 jpeg bytes of preset A5 \xff\xd9";
    fs::create_directories(fs::path(root.path()) / "usr/snapshot");
    // The 2 in the name is the index of preset A5, and the same 2 is posted with the snapshot
    // result below.
    std::ofstream(fs::path(root.path()) / "usr/snapshot/document_2.jpg", std::ios::binary) << image;
    // Port 0 lets the system choose a free port, so the test does not depend on a fixed one being
    // available.
    PeerProcess server({"/usr/bin/python3", ZEL_PEERS_DIR "/ftpserver.py", "--host", "127.0.0.42",
                        "--port", "0", "--root", root.path(), "--user", "ftpadmin", "--password",
                        "Ftp_pw.1", "--encoding", "gbk"});
    // Waits for the server to announce itself, so no download starts too early. The number after
    // the line's last space is the chosen port.
    const std::string line = server.ReadUntil("LISTENING ", zel_test::kDeadlineMs);
    ASSERT_FALSE(line.empty());
    SetTerminalFtpPort(static_cast<uint16_t>(std::stoi(line.substr(line.rfind(' ') + 1))));
    // Written with the highest byte first: the last byte 0x2A is 42, which matches the server's
    // --host argument.
    m_bench.Fakes().session.Set("GetLoginIP", uint32_t{0x7F00002A});
    TWQFtpInfo ftp{};
    // Already open, so the click has no need to open the server first.
    ftp.bOpen = 1;
    QvxSetText(ftp.achUserName, "ftpadmin");
    QvxSetText(ftp.achPassword, "Ftp_pw.1");
    m_bench.Fakes().diag.Set("GetFtpInfo", ftp);
    // Sets the bench clock to 14 December, 23:45:10, which the expected file names are built from.
    m_bench.SetLocalTime({2026, 12, 1, 14, 23, 45, 10, 0});
    Report({{0, Cam(emDCamPowerOn, emDCamRecallThree)}}, Cam(emDCamPowerOn, emDCamRecallThree),
           emDFScreen, emDFScreen);

    const fs::path folder = fs::path(win32::WideToUtf8(GetModuleDir())) / "快照";
    std::error_code ec;
    // A picture left by an earlier run would push the first name on to _1. The error code form
    // keeps a failed removal from throwing.
    fs::remove_all(folder, ec);
    // The second round finds the first round's file in the folder, hence the _1.
    for (const wchar_t* name : {L"快照_20261214_2345.jpg", L"快照_20261214_2345_1.jpg"}) {
        const std::string utf8Name = win32::WideToUtf8(name);
        const size_t before = m_bench.LinkCalls().size();
        m_bench.Click(kWndRoomControlDlg, DoccamN(nmCcBtnSnapShot));
        m_bench.Post(UI_DOC_SNAPSHOT_IND, 1, 2);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The result shows up as a new log line, so the loop pumps messages until the log grows.
        // The wait of at most 100 ms per turn keeps it from spinning, and the 20 s limit ends it
        // if nothing arrives.
        while (m_bench.LinkCalls().size() == before && std::chrono::steady_clock::now() < end) {
            win32::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, win32::QS_ALLINPUT);
            m_bench.Pump();
        }
        EXPECT_EQ(LastLog().rfind(std::wstring(L"AddMsg 快照“") + name + L"”保存成功", 0), 0u)
            << testing::PrintToString(LastLog());
        std::ifstream in(folder / utf8Name, std::ios::binary);
        // Both files are opened in binary mode, so the comparison covers the exact bytes.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), image);
    }
    EXPECT_EQ(CCenterCtrlLogic::GetInstance()->GetSnapshotDir(),
              GetModuleDir() + kSnapshotDefaultDir);
    fs::remove_all(folder, ec);
    // The port was set through a free function and outlives this fixture, so the default is put
    // back for the tests that follow.
    SetTerminalFtpPort(kTerminalFtpDefaultPort);
}

}  // namespace
