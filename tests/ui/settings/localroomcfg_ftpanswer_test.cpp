// One answer of the terminal to an FTP request reaches every page that moves files with it (the
// room's document camera, the log download, the logo and banner uploads, all on the page test
// bench with the console's services): only the page whose request is pending acts on it.
#include <gtest/gtest.h>

#include <string>

#include "app/TerminalFtp.h"
#include "app/UIMsgDef.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "tests/ui/pagebench/PageBench.h"

namespace {

TEST(FtpAnswerBench, OnlyThePageWithARequestActsOnTheAnswer) {
    pagebench::CPageBench bench;
    bench.AttachFakes();
    bench.RecordLink(&TPageLinks::AddMsg, L"AddMsg");
    for (const wchar_t* w : {L"RoomControlDlg", L"UserDefinedDlg", L"LocalRoomCfgDlg"})
        ASSERT_NE(bench.Open(w), nullptr) << w;
    TWQFtpInfo ftp{};
    QvxSetText(ftp.achUserName, "ftpadmin");
    bench.Fakes().diag.Set("GetFtpInfo", ftp);

    // Nothing pending anywhere: the answer is nobody's.
    bench.Post(UI_SET_ZV_FTP_RSP, 0, 0);
    EXPECT_TRUE(bench.LinkCalls().empty());

    // The logo save asks for the server; the terminal's answer still shows it closed.
    ASSERT_TRUE(bench.Select(L"LocalRoomCfgDlg", L"logo", true));
    ASSERT_TRUE(bench.SelectItem(L"LocalRoomCfgDlg", L"ConfScreenLogoList", 0));
    ASSERT_TRUE(bench.SetText(L"LocalRoomCfgDlg", L"edtLogo", L"Room"));
    ASSERT_TRUE(bench.Click(L"LocalRoomCfgDlg", L"BtnSaveLogo"));
    ASSERT_EQ(bench.Fakes().diag.Count("SetFtp"), 1u);
    bench.Post(UI_SET_ZV_FTP_RSP, 0, 0);
    ASSERT_EQ(bench.LinkCalls().size(), 1u);
    EXPECT_EQ(bench.LinkCalls()[0].rfind(std::wstring(L"AddMsg ") + kFtpOpenFailedText, 0), 0u);

    // The request is done: a later answer, open now, starts nothing anywhere.
    ftp.bOpen = 1;
    bench.Fakes().diag.Set("GetFtpInfo", ftp);
    bench.Post(UI_SET_ZV_FTP_RSP, 0, 0);
    EXPECT_EQ(bench.LinkCalls().size(), 1u);
    EXPECT_EQ(bench.Fakes().diag.Count("SetFtp"), 1u);
}

}  // namespace
