// The local room settings page's logo and banner tabs: rows and titles, the show boxes, cancel,
// the save's FTP wait, checks, change test and drawing, the upload chains in order and their
// failures, and the terminal's answers.
#include <gmock/gmock.h>

#include <fstream>
#include <iterator>

#include "tests/ui/settings/localroomcfg_util.h"
#include "ui/settings/LocalRoomCfgBitmap.h"

namespace {

using lrctest::LocalRoomCfgTest;
using lrctest::Put;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Reads bytes unchanged, hence the binary mode. A file that can't be opened gives an empty vector,
// so callers must check the size before they index into it.
std::vector<unsigned char> LocalroomcfgTitlesReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Adds the steps the title tests share. Its helpers drive the real controls and let the page
// handle the notifications, so that row, show box and title reach the records as they would from a
// user.
class TitlesTest : public LocalRoomCfgTest {
protected:
    // The fake terminal's values must be set before this call, since Start reads them. The records
    // of commands and calls are emptied last, so a test sees only what it caused itself.
    void Open() {
        Start();
        Select(L"logo", true);
        s_.cmds.clear();
        fake_->calls.clear();
    }
    // The title must be typed last: a row change stores the edit's text in the row being left and
    // fills in the new row's title. This helper doesn't switch tabs and relies on the logo tab
    // being current.
    void ShowLogoTab(int row, const std::wstring& title) {
        SelectRow(L"ConfScreenLogoList", row);
        ScreenCheck(L"ConfScreenLogoList", row)->Selected(true);
        // The notification of the box has to be handled before the title is typed, because ticking
        // also selects the row.
        win32::PumpUntilIdle();
        SetText(L"edtLogo", title);
    }
    void ShowBannerTab(int row, const std::wstring& title) {
        // Open leaves the logo tab current, so the banner tab has to be chosen first.
        Select(L"banner", true);
        SelectRow(L"ConfScreenBannerList", row);
        ScreenCheck(L"ConfScreenBannerList", row)->Selected(true);
        win32::PumpUntilIdle();
        SetText(L"edtBanner", title);
    }
    // The targets in the order in which the uploads were started, for comparing a whole chain at
    // once.
    std::vector<std::wstring> Remotes() {
        std::vector<std::wstring> out;
        for (const auto& u : s_.uploads) out.push_back(u.remote);
        return out;
    }
    // The page draws its pictures in this folder before it uploads them.
    std::string Temp(const std::string& name) { return tmp_.path() + "/temp/" + name; }
};

TEST_F(TitlesTest, ARowChangeStoresTheTitleCutAtAWholeCharacter) {
    Open();
    SelectRow(L"ConfScreenLogoList", 0);
    // 40 bytes: "a" and 19 double-byte characters and "b"; 31 bytes keep "a" and 15 of them.
    SetText(L"edtLogo", L"a" + std::wstring(19, L'台') + L"b");
    // Leaving the row is what stores its title; no save is needed.
    SelectRow(L"ConfScreenLogoList", 1);
    EXPECT_EQ(std::string(page_->LogoRecord(0).achLogoName),
              "a" + win32::WideToGbk(std::wstring(15, L'台')));
    EXPECT_EQ(page_->GetLogoScreen(), 1);

    Select(L"banner", true);
    SelectRow(L"ConfScreenBannerList", 2);
    // A banner title holds 64 bytes, so six of the 70 are dropped; a logo title ends at 31.
    SetText(L"edtBanner", std::wstring(70, L'x'));
    SelectRow(L"ConfScreenBannerList", 0);
    EXPECT_EQ(std::string(page_->BannerRecord(2).achBannerName), std::string(64, 'x'));
    // An empty edit keeps the stored title.
    SetText(L"edtBanner", L"");
    SelectRow(L"ConfScreenBannerList", 2);
    EXPECT_EQ(std::string(page_->BannerRecord(0).achBannerName), "");
    // Coming back to row 2 fills the edit from the record, so it shows the cut title and not the
    // 70 characters typed.
    EXPECT_EQ(Text(L"edtBanner"), std::wstring(64, L'x'));
}

TEST_F(TitlesTest, ClearingAShowBoxHidesAtOnceTickingWaitsForASave) {
    // Set before Open, so that row 1 starts out ticked and can be cleared.
    s_.logo.tSecondLogoInfo.bIsShowLogo = 1;
    Put(s_.logo.tSecondLogoInfo.achLogoName, "Room");
    Open();
    EXPECT_TRUE(ScreenCheck(L"ConfScreenLogoList", 1)->IsSelected());
    SelectRow(L"ConfScreenLogoList", 1);
    EXPECT_TRUE(Visible(L"LogoSetting"));
    EXPECT_EQ(Text(L"edtLogo"), L"Room");
    ScreenCheck(L"ConfScreenLogoList", 1)->Selected(false);
    win32::PumpUntilIdle();
    // The number is the row counted from 0. Hiding needs no picture, so the command goes out with
    // no upload before it.
    EXPECT_THAT(s_.cmds, ElementsAre("ShowLogo 1"));
    EXPECT_EQ(s_.sentLogo[0].tLogoInfo.bIsShowLogo, 0);
    EXPECT_FALSE(Visible(L"LogoSetting"));
    s_.cmds.clear();
    ScreenCheck(L"ConfScreenLogoList", 0)->Selected(true);
    win32::PumpUntilIdle();
    // Showing needs uploaded pictures, so ticking only changes the page's own record until the
    // save.
    EXPECT_THAT(s_.cmds, IsEmpty());
    EXPECT_TRUE(page_->IsLogoShown(0));
    EXPECT_EQ(page_->GetLogoScreen(), 0);  // the box selects its row
}

TEST_F(TitlesTest, OptionsSetTheSelectedRecordAndCancelTakesTheTerminalsBack) {
    s_.logo.tFirsLogoInfo.bIsShowLogo = 1;
    Open();
    SelectRow(L"ConfScreenLogoList", 0);
    Select(L"OpColorGreen", true);
    Select(L"OpRB", true);
    Select(L"OpFontSmall", true);
    EXPECT_EQ(Text(L"lblogoColor"), L"绿");
    EXPECT_EQ(Text(L"lblogoPos"), L"右下");
    EXPECT_EQ(Text(L"lblogoFontSize"), L"小");
    // The codes behind the three choices: green is 4, bottom right 5 and small 2.
    EXPECT_EQ(page_->LogoRecord(0).emColor, 4);
    EXPECT_EQ(page_->LogoRecord(0).emStyle, 5);
    EXPECT_EQ(page_->LogoRecord(0).emSize, 2);
    // Nothing was sent, so cancelling puts the terminal's record, with its zeros, back over the
    // three choices.
    Click(L"BtnCancleLogo");
    EXPECT_EQ(page_->LogoRecord(0).emColor, 0);
    EXPECT_EQ(Text(L"lblogoColor"), L"青");
    // Colour 0 ticks the control OpColorRed, while the text shown for it is 青.
    EXPECT_TRUE(Selected(L"OpColorRed"));
    EXPECT_EQ(Text(L"lblogoPos"), L"左上");

    Select(L"banner", true);
    SelectRow(L"ConfScreenBannerList", 0);
    Select(L"OpStyle3", true);
    Select(L"OpSemiTrans", true);
    EXPECT_EQ(Text(L"lbBannerStyle"), L"风格03");
    // The space in front is part of the label's text.
    EXPECT_EQ(Text(L"lbBannerTrans"), L" 半透明");
    EXPECT_EQ(page_->BannerRecord(0).emTransparency, 1);
}

TEST_F(TitlesTest, ALogoSaveDrawsThreeFilesUploadsThemInOrderThenShows) {
    Open();
    ShowLogoTab(2, L"会场台标");
    Click(L"BtnSaveLogo");
    // Only the first upload starts with the click; each further one waits for the end of the one
    // before.
    ASSERT_THAT(Remotes(), ElementsAre(L"/usr/conf/logoname720p2.bmp"));
    EXPECT_EQ(s_.uploads[0].local, win32::Utf8ToWide(Temp("logoname720p2.bmp")));
    EXPECT_EQ(s_.uploads[0].msg, UI_UPLOAD_LOGO_PROGRESS);
    // All three pictures exist before the first upload ends, so a drawing failure is known before
    // anything is sent.
    for (const char* f : {"logoname1080p2.bmp", "logoname720p2.bmp", "logoname4CIF2.bmp"}) {
        const auto b = LocalroomcfgTitlesReadAll(Temp(f));
        // 54 bytes are the two headers of a BMP file, 14 + 40, so a bigger file also holds pixels.
        // The check also stops the test before b[0] is read from an empty vector.
        ASSERT_GT(b.size(), 54u) << f;
        EXPECT_EQ(b[0], 'B');
    }
    // The 1080p logo is drawn bigger than the 4CIF one.
    EXPECT_GT(LocalroomcfgTitlesReadAll(Temp("logoname1080p2.bmp")).size(),
              LocalroomcfgTitlesReadAll(Temp("logoname4CIF2.bmp")).size());
    Finish(UI_UPLOAD_LOGO_PROGRESS, 0);
    Finish(UI_UPLOAD_LOGO_PROGRESS, 0);
    // Two files are through and the third is on its way, so the show command must not be there
    // yet: the terminal would be told to show pictures it doesn't have.
    EXPECT_THAT(s_.cmds, ElementsAre("Upload", "Upload", "Upload"));
    Finish(UI_UPLOAD_LOGO_PROGRESS, 0);
    EXPECT_THAT(Remotes(),
                ElementsAre(L"/usr/conf/logoname720p2.bmp", L"/usr/conf/logoname1080p2.bmp",
                            L"/usr/conf/logoname4CIF2.bmp"));
    EXPECT_THAT(s_.cmds, ElementsAre("Upload", "Upload", "Upload", "ShowLogo 2"));
    EXPECT_EQ(std::string(s_.sentLogo[0].tLogoInfo.achLogoName), win32::WideToGbk(L"会场台标"));
    EXPECT_EQ(s_.sentLogo[0].tLogoInfo.bIsShowLogo, 1);
    // An empty list marks the chain as finished; while it holds files, a further save does
    // nothing.
    EXPECT_TRUE(page_->LogoFiles().empty());
    // Other phases do nothing.
    s_.cmds.clear();
    Post(UI_UPLOAD_LOGO_PROGRESS, CFtpCtrl::kPhaseProgress, 100);
    EXPECT_THAT(s_.cmds, IsEmpty());
}

TEST_F(TitlesTest, ABannerSaveUploadsFourFilesWithTheFixedSizes) {
    Open();
    ShowBannerTab(0, L"欢迎光临");
    Click(L"BtnSaveBanner");
    // Each end starts the next upload, so four of them carry the chain through to the show
    // command.
    for (int i = 0; i < 4; ++i) Finish(UI_UPLOAD_BANNER_PROGRESS, 0);
    EXPECT_THAT(Remotes(),
                ElementsAre(L"/usr/conf/bannername720p0.bmp", L"/usr/conf/bannername1080p0.bmp",
                            L"/usr/conf/bannername4CIF0.bmp", L"/usr/conf/bannername4K0.bmp"));
    EXPECT_EQ(s_.cmds.back(), "ShowBanner 0");
    struct TSize {
        const char* file;
        uint32_t cx, cy;
    };
    for (const TSize& t : {TSize{"bannername4K0.bmp", 3840, 264},
                           {"bannername1080p0.bmp", 1920, 132},
                           {"bannername720p0.bmp", 1280, 88},
                           {"bannername4CIF0.bmp", 720, 72}}) {
        const auto b = LocalroomcfgTitlesReadAll(Temp(t.file));
        // Headers plus row length times height. BitmapRowBytes gives the length of a row as it is
        // stored in the file.
        ASSERT_EQ(b.size(), 54 + BitmapRowBytes(static_cast<int>(t.cx)) * t.cy) << t.file;
        // The width stands at offset 18 with the low byte first, and two bytes are enough here:
        // 3840 is 0 + 15 * 256.
        EXPECT_EQ(b[18] | (b[19] << 8), static_cast<int>(t.cx));
    }
}

// Each upload's progress, as its FTP client reports it: the size, the running count and a
// failed size query move nothing; each end traces the files still to go, and the last one the
// end of the chain.
TEST_F(TitlesTest, TheProgressOfAnUploadMovesNothingItsEndTracesWhatIsLeft) {
    struct Case {
        bool logo;
        uint32_t msg;
        // Files in one chain: three sizes for a logo, and the 4K one in addition for a banner.
        size_t files;
        const char* command;
    };
    const Case cases[] = {{true, UI_UPLOAD_LOGO_PROGRESS, 3, "ShowLogo 1"},
                          {false, UI_UPLOAD_BANNER_PROGRESS, 4, "ShowBanner 1"}};
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logo ? "logo" : "banner");
        if (c.logo) {
            ShowLogoTab(1, L"Room");
            Click(L"BtnSaveLogo");
        } else {
            ShowBannerTab(1, L"Welcome");
            Click(L"BtnSaveBanner");
        }
        // Reads the page's list anew at each call. The file being uploaded still counts, so the
        // list is full right after the click.
        auto left = [&] { return (c.logo ? page_->LogoFiles() : page_->BannerFiles()).size(); };
        ASSERT_EQ(left(), c.files);
        s_.traces.clear();
        s_.cmds.clear();
        // Uploads aren't cleared between the two cases, so the count is taken relative to the
        // number after the click.
        const size_t uploads = s_.uploads.size();
        std::vector<std::string> want;
        for (size_t i = 0; i < c.files; ++i) {
            Post(c.msg, CFtpCtrl::kPhaseTotal, 5000);
            Post(c.msg, CFtpCtrl::kPhaseProgress, 2500);
            Post(c.msg, CFtpCtrl::kPhaseProgress, 5000);
            // The failed size query carries an error code but is no end of the transfer; the chain
            // must go on and log nothing.
            Post(c.msg, CFtpCtrl::kPhaseSizeFailed, 12009);
            EXPECT_EQ(left(), c.files - i);
            EXPECT_EQ(s_.uploads.size(), uploads + i);
            Finish(c.msg, 0);
            // For the logo's three files the traces count 2, 1, 0, and the closing line follows
            // after the 0.
            want.push_back("此时待传输文件个数：" + std::to_string(c.files - i - 1));
        }
        want.push_back("图片上传完毕");
        EXPECT_EQ(s_.traces, want);
        EXPECT_THAT(s_.msgs, IsEmpty());
        // The show command comes once, after the last file, not once for each file.
        EXPECT_EQ(std::count(s_.cmds.begin(), s_.cmds.end(), c.command), 1);
    }
}

TEST_F(TitlesTest, TheHintTextIsDrawnAsTheScreensName) {
    Open();
    // This is the hint the edit shows for an empty title. The save accepts it, but the picture
    // gets the screen's name instead, 显示器02 for row 1.
    ShowBannerTab(1, L"请输入横幅内容");
    Click(L"BtnSaveBanner");
    ASSERT_EQ(s_.uploads.size(), 1u);
    // Title and show flag are set as on the page and the rest stays zero, so the comparison holds
    // only while row 1 has zeros for its style values as well.
    TWQShowBanner rec{};
    Put(rec.achBannerName, win32::WideToGbk(L"请输入横幅内容"));
    rec.bIsShowBanner = 1;
    const std::string expect = tmp_.path() + "/expect.bmp";
    // The wanted picture is drawn with the same resolution as the file compared below. The result
    // 1 is asserted, because two unreadable files would also compare equal.
    ASSERT_EQ(RenderTitle(GetBannerDrawParams(rec, EmTitleRes::res720p), win32::Utf8ToWide(expect),
                          L"显示器02"),
              1);
    EXPECT_EQ(LocalroomcfgTitlesReadAll(Temp("bannername720p1.bmp")),
              LocalroomcfgTitlesReadAll(expect));
}

TEST_F(TitlesTest, ChangeTestUnchangedSendsNothingTransparencyAloneSends) {
    // Flag and title are already at the terminal, so opening the page and selecting the row leaves
    // nothing to save.
    s_.banner.tFirstBannerInfo.bIsShowBanner = 1;
    Put(s_.banner.tFirstBannerInfo.achBannerName, "Hello");
    s_.logo.tFirsLogoInfo.bIsShowLogo = 1;
    Put(s_.logo.tFirsLogoInfo.achLogoName, "Room");
    Open();
    SelectRow(L"ConfScreenLogoList", 0);
    Click(L"BtnSaveLogo");
    EXPECT_THAT(s_.cmds, IsEmpty());
    Select(L"banner", true);
    SelectRow(L"ConfScreenBannerList", 0);
    Click(L"BtnSaveBanner");
    EXPECT_THAT(s_.cmds, IsEmpty());
    // Transparency is the only difference from the terminal's record, and it alone must start the
    // upload chain.
    Select(L"OpNoTrans", true);
    Click(L"BtnSaveBanner");
    EXPECT_THAT(s_.cmds, ElementsAre("Upload"));
}

TEST_F(TitlesTest, TitleChecks) {
    Open();
    struct TCase {
        bool banner;
        const wchar_t* title;
        const wchar_t* box;
    };
    // The first, second and fourth rows hold a space, a hyphen and a #; the empty titles get a
    // text of their own for each tab.
    for (const TCase& c :
         {TCase{false, L"台 标", L"台标标题不可以包含空格及其它字符 如; / ? : & = + $，% ^ ——等"},
          TCase{false, L"a-b", L"台标标题不可以包含空格及其它字符 如; / ? : & = + $，% ^ ——等"},
          TCase{false, L"", L"请输入台标标题"},
          TCase{true, L"横幅#1", L"横幅标题不可以包含空格及其它字符 如; / ? : & = + $，% ^ ——等"},
          TCase{true, L"", L"请输入横幅标题"}}) {
        // Without this the boxes of earlier rows would still be in the record and ElementsAre
        // would fail.
        fake_->calls.clear();
        if (c.banner) {
            ShowBannerTab(0, c.title);
            Click(L"BtnSaveBanner");
        } else {
            // ShowLogoTab doesn't switch tabs; choosing the tab here lets logo rows follow banner
            // rows in the table.
            Select(L"logo", true);
            ShowLogoTab(0, c.title);
            Click(L"BtnSaveLogo");
        }
        EXPECT_THAT(Boxes(), ElementsAre(c.box)) << c.title;
        EXPECT_THAT(s_.uploads, IsEmpty());
    }
}

TEST_F(TitlesTest, WithTheFtpServerClosedTheSaveAsksAndGoesOnAfterTheAnswer) {
    s_.ftp.bOpen = 0;
    Open();
    // An answer while nothing waits is not this page's.
    Post(UI_SET_ZV_FTP_RSP);
    EXPECT_THAT(s_.msgs, IsEmpty());
    ShowLogoTab(0, L"Room");
    Click(L"BtnSaveLogo");
    // The save stops here: it asks for the server to be opened, remembers that it waits, and
    // uploads nothing.
    EXPECT_THAT(s_.cmds, ElementsAre("SetFtp 1"));
    EXPECT_TRUE(page_->IsLogoWaitingForFtp());
    // Still closed: reported, the save dropped.
    Post(UI_SET_ZV_FTP_RSP);
    EXPECT_THAT(s_.msgs, ElementsAre(L"FTP上传服务器开启失败!"));
    EXPECT_FALSE(page_->IsLogoWaitingForFtp());
    EXPECT_THAT(s_.uploads, IsEmpty());
    // Again, and the terminal opens it: the save goes on by itself.
    Click(L"BtnSaveLogo");
    // Must be set before the answer is posted, as the page reads it while handling the message.
    s_.ftp.bOpen = 1;
    Post(UI_SET_ZV_FTP_RSP);
    EXPECT_THAT(Remotes(), ElementsAre(L"/usr/conf/logoname720p0.bmp"));
}

TEST_F(TitlesTest, ASaveWhileUploadingDoesNothing) {
    Open();
    ShowLogoTab(0, L"Room");
    Click(L"BtnSaveLogo");
    // A new title makes sure that the second save is stopped by the running chain and not by the
    // test for changes.
    SetText(L"edtLogo", L"Other");
    Click(L"BtnSaveLogo");
    EXPECT_EQ(s_.uploads.size(), 1u);
    // Still three: the first file remains in the list until its upload ends.
    EXPECT_EQ(page_->LogoFiles().size(), 3u);
}

TEST_F(TitlesTest, AFailureMidChainShowsNothingAndLogs) {
    Open();
    ShowLogoTab(0, L"Room");
    Click(L"BtnSaveLogo");
    Finish(UI_UPLOAD_LOGO_PROGRESS, 0);
    // A code other than 0 ends the chain. The list is emptied, the third file never starts, and no
    // show command follows.
    Finish(UI_UPLOAD_LOGO_PROGRESS, 12009);
    EXPECT_THAT(s_.msgs, ElementsAre(L"上传logo文件失败"));
    EXPECT_TRUE(page_->LogoFiles().empty());
    EXPECT_EQ(s_.uploads.size(), 2u);
    EXPECT_EQ(std::count(s_.cmds.begin(), s_.cmds.end(), "ShowLogo 0"), 0);
    bool traced = false;
    // Searches all traces, since the failure's line needn't be the last. The second file in the
    // upload order is the 1080p one, so that name must appear.
    for (const auto& t : s_.traces)
        traced = traced || t.find("logoname1080p0.bmp") != std::string::npos;
    EXPECT_TRUE(traced);
    // A late end after the failure does nothing.
    Finish(UI_UPLOAD_LOGO_PROGRESS, 0);
    EXPECT_EQ(s_.uploads.size(), 2u);

    // A transfer that cannot start: its text, the list emptied, the trace names the file.
    s_.uploadStarts = false;
    s_.msgs.clear();
    ShowBannerTab(1, L"Hello");
    Click(L"BtnSaveBanner");
    EXPECT_THAT(s_.msgs, ElementsAre(L"上传文件失败，参数错误"));
    EXPECT_TRUE(page_->BannerFiles().empty());
    EXPECT_EQ(s_.traces.back(), "bannername720p1.bmp还没开始进行ftp传输便失败！");
}

TEST_F(TitlesTest, ADrawingFailureShowsTheResolutionsTextAndUploadsNothing) {
    // No folder can be created under /proc, so writing the first picture fails.
    s_.programDir = L"/proc/zel-no-such-folder/";
    Open();
    ShowLogoTab(0, L"Room");
    Click(L"BtnSaveLogo");
    // The text names 1080P although uploads begin with 720p: the pictures are drawn in another
    // order than they are sent.
    EXPECT_THAT(Boxes(), ElementsAre(L"1080P台标图片生成失败"));
    fake_->calls.clear();
    ShowBannerTab(0, L"Hello");
    Click(L"BtnSaveBanner");
    EXPECT_THAT(Boxes(), ElementsAre(L"1080P横幅图片生成失败"));
    EXPECT_THAT(s_.uploads, IsEmpty());
}

TEST_F(TitlesTest, TheTerminalsAnswersReplaceTheRows) {
    Open();
    SelectRow(L"ConfScreenLogoList", 0);
    // The third record belongs to row 2; the notice makes the page take over the terminal's
    // records.
    s_.logo.tThirdLogoInfo.bIsShowLogo = 1;
    Put(s_.logo.tThirdLogoInfo.achLogoName, "Three");
    Post(UI_LOGO_NTY);
    EXPECT_TRUE(ScreenCheck(L"ConfScreenLogoList", 2)->IsSelected());
    EXPECT_EQ(std::string(page_->LogoRecord(2).achLogoName), "Three");
    // A refused command: the box, and the row back to the terminal's.
    s_.logo.tFirsLogoInfo.bIsShowLogo = 0;
    // The first argument is the result, 0 for a refusal, and the second the row.
    Post(UI_LOGO_IND, 0, 0);
    EXPECT_THAT(Boxes(), ElementsAre(L"台标设置失败"));
    EXPECT_FALSE(ScreenCheck(L"ConfScreenLogoList", 0)->IsSelected());
    // Row 0 is no longer shown, so the hint replaces its settings.
    EXPECT_TRUE(Visible(L"LogoHint"));
    s_.banner.tSeconfBannerInfo.bIsShowBanner = 1;
    Post(UI_BANNER_IND, 1, 1);
    EXPECT_TRUE(ScreenCheck(L"ConfScreenBannerList", 1)->IsSelected());
    Post(UI_BANNER_IND, 0, 7);  // no such screen: only the box
    // Boxes still holds the logo's refusal from above, so only the newest entry is compared.
    EXPECT_EQ(Boxes().back(), L"横幅设置失败");
}

TEST_F(TitlesTest, TheSelfInspectionChainUploadsTwelveFilesThenShowsAllThree) {
    // This chain takes its titles from the self-inspection's backup record, not from the rows on
    // the page.
    Put(s_.self.m_tBannerBackupInfo.tFirstBannerInfo.achBannerName, "One");
    Open();
    page_->StartSelfInspectionBannerUpload();
    // Three screens with four sizes each.
    ASSERT_EQ(page_->BannerFiles().size(), 12u);
    // The chain has a progress message of its own, which keeps its ends apart from those of an
    // ordinary banner save.
    EXPECT_EQ(s_.uploads[0].msg, UI_UPLOAD_BANNER_SELF_INSPECTION_PROGRESS);
    for (int i = 0; i < 12; ++i) Finish(UI_UPLOAD_BANNER_SELF_INSPECTION_PROGRESS, 0);
    EXPECT_EQ(s_.uploads.size(), 12u);
    // Index 11 is the last file: the fourth size of the third screen.
    EXPECT_EQ(s_.uploads[11].remote, L"/usr/conf/bannername4K2.bmp");
    // The show commands wait until all twelve files are through, then go out for the screens 0 to
    // 2 in order.
    ASSERT_EQ(s_.sentBanner.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s_.sentBanner[i].byIndex, i);
        EXPECT_EQ(s_.sentBanner[i].tBannerInfo.bIsShowBanner, 1);
    }
    EXPECT_EQ(std::string(s_.sentBanner[0].tBannerInfo.achBannerName), "One");
}

TEST_F(TitlesTest, DisconnectClearsTheWaitsAndTheSelection) {
    // With the server closed the save stays in its waiting state, which the disconnect then has to
    // clear.
    s_.ftp.bOpen = 0;
    Open();
    ShowLogoTab(0, L"Room");
    Select(L"OpColorBlue", true);
    Click(L"BtnSaveLogo");
    ASSERT_TRUE(page_->IsLogoWaitingForFtp());
    Post(UI_DISCONNECT);
    EXPECT_FALSE(page_->IsLogoWaitingForFtp());
    EXPECT_EQ(page_->GetLogoScreen(), -1);
    EXPECT_EQ(page_->LogoRecord(0).emColor, 1);  // the record being edited stays
    s_.ftp.bOpen = 1;
    // The server is now open, so only the cleared wait keeps the dropped save from starting.
    Post(UI_SET_ZV_FTP_RSP);
    EXPECT_THAT(s_.uploads, IsEmpty());
}

}  // namespace
