// The local room settings page on the shipped skin with fake services: a terminal that holds
// the records the page reads and logs every command, and FTP clients that record the uploads
// they are asked for (the tests end them with the progress message).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/UIMsgDef.h"
#include "duilib/ListUI.h"
#include "protocol/uimsgid.h"
#include "session/ftpctrl.h"
#include "tests/ui/pagebench/FakePageServices.h"
#include "tests/ui/settings/settings_page_util.h"
#include "ui/settings/LocalRoomCfgLogic.h"
#include "uiframe/AppFrame.h"
#include "win32/codepage.h"

namespace lrctest {

// Writes the four octets into memory in the order given, so the value is in network byte order on
// any host. On a little-endian machine Ip(192, 168, 1, 10) reads as the number 0x0A01A8C0.
inline uint32_t Ip(unsigned a, unsigned b, unsigned c, unsigned d) {
    uint32_t v = 0;
    auto* p = reinterpret_cast<unsigned char*>(&v);
    p[0] = static_cast<unsigned char>(a);
    p[1] = static_cast<unsigned char>(b);
    p[2] = static_cast<unsigned char>(c);
    p[3] = static_cast<unsigned char>(d);
    return v;
}

// Clears the whole field, then copies at most N - 1 bytes, so the text always ends in a zero and
// no bytes of an earlier value stay behind it. Longer text is cut by bytes, which can split a
// two-byte GBK character.
template <size_t N>
void Put(char (&field)[N], const std::string& gbk) {
    std::memset(field, 0, N);
    std::memcpy(field, gbk.data(), std::min(gbk.size(), N - 1));
}

struct TUpload {
    std::wstring remote, local;
    // The client's notify message at the moment the upload was asked for; a test hands it to
    // Finish to end that upload.
    uint32_t msg = 0;
};

// What the terminal holds and what the page did.
struct TLrcState {
    bool inConf = false;
    // When false, GetDovInfo reports failure and leaves the caller's structure untouched.
    bool hasConfig = true;
    // The setters of the fake only record what they are sent and never write it back here. A test
    // in which the page must read back a new value has to change these fields itself.
    TWQDovInfo dov{};
    TWQEthnetInfo eth{};
    TWQNatCfg nat{};
    uint32_t vidCut = 0;
    bool cloudEnabled = false;
    std::string cloudUser = "8001";
    TWQLogoInfo logo{};
    TWQBannerInfo banner{};
    TWQFtpInfo ftp{};
    TWQSelfInspectionInfo self{};
    TUrlAccountInfo account{};
    bool desktop = false;
    bool mainAtLeft = false;
    // Returned by SetDovInfo, SetNat, SetVidCutLine and SetEthnet after the command is logged, so
    // a refused command still shows up in cmds and in the sent lists. The other commands that
    // return a result always give 0.
    uint16_t dovResult = 0, natResult = 0, vidResult = 0, ethResult = 0;
    // When false, BeginUpload returns FALSE, yet the attempt is still recorded in uploads and
    // cmds.
    bool uploadStarts = true;
    // The page gets the real FTP client (transfers to a real server) instead of the recorder.
    bool realFtp = false;
    uint32_t loginIp = 0x7F000001;  // host order
    std::wstring programDir;
    // Every command, in order ("SetDovInfo 4", "SetNat 4", "ShowLogo 1" ...).
    std::vector<std::string> cmds;
    // Filled by both SetDovInfo and SetDovInfoFromAccount; only cmds tells which of the two sent
    // an entry.
    std::vector<TWQDovInfo> sentDov;
    std::vector<TWQNatCfg> sentNat;
    std::vector<TWQEthnetInfo> sentEth;
    std::vector<TWQLogo> sentLogo;
    std::vector<TWQBanner> sentBanner;
    std::vector<TUpload> uploads;
    std::vector<std::wstring> msgs;
    std::vector<std::string> traces;
    int closes = 0;
};

// An FTP client that records the uploads and starts no transfer.
class FakeFtp : public CFtpCtrl {
public:
    explicit FakeFtp(TLrcState& s) : s_(s) {}
    win32::BOOL BeginUpload(const wchar_t* pszRemote, const wchar_t* pszLocal, uint32_t,
                            const wchar_t*) override {
        // The notify message is copied now, so it must be set on the client before the upload
        // begins.
        s_.uploads.push_back({pszRemote, pszLocal, m_uNotifyMsg});
        s_.cmds.push_back("Upload");
        return s_.uploadStarts ? TRUE : FALSE;
    }

private:
    TLrcState& s_;
};

// Queries read the shared state at the time of the call, so a test can change an answer while the
// page is open. Commands append to the logs in that same state.
class FakeLrcServices : public pagebench::CFakePageServices<ILocalRoomCfgServices> {
public:
    explicit FakeLrcServices(TLrcState& s) : s_(s) {}
    bool IsInConference() override { return s_.inConf; }
    bool GetDovInfo(TWQDovInfo& out) override {
        if (!s_.hasConfig) return false;
        out = s_.dov;
        return true;
    }
    uint16_t SetDovInfo(const TWQDovInfo& info, int32_t syn) override {
        s_.cmds.push_back("SetDovInfo " + std::to_string(syn));
        s_.sentDov.push_back(info);
        return s_.dovResult;
    }
    uint16_t SetDovInfoFromAccount(const TWQDovInfo& info) override {
        s_.cmds.push_back("SetDovInfoFromAccount");
        s_.sentDov.push_back(info);
        return 0;
    }
    TWQEthnetInfo GetEthnetInfo() override { return s_.eth; }
    uint16_t SetEthnet(const TWQEthnetInfo& info, int32_t syn) override {
        s_.cmds.push_back("SetEthnet " + std::to_string(syn));
        s_.sentEth.push_back(info);
        return s_.ethResult;
    }
    TWQNatCfg GetNatCfg() override { return s_.nat; }
    uint16_t SetNat(const TWQNatCfg& cfg, int32_t syn) override {
        s_.cmds.push_back("SetNat " + std::to_string(syn));
        s_.sentNat.push_back(cfg);
        return s_.natResult;
    }
    uint32_t GetVidCutLine() override { return s_.vidCut; }
    uint16_t SetVidCutLine(uint32_t bOn) override {
        s_.cmds.push_back("SetVidCutLine " + std::to_string(bOn));
        return s_.vidResult;
    }
    bool IsCloudServerEnabled() override { return s_.cloudEnabled; }
    std::string GetCloudUserName() override { return s_.cloudUser; }
    TWQLogoInfo GetLogoInfo() override { return s_.logo; }
    TWQBannerInfo GetBannerInfo() override { return s_.banner; }
    uint16_t ShowLogo(const TWQLogo& logo) override {
        s_.cmds.push_back("ShowLogo " + std::to_string(logo.byIndex));
        s_.sentLogo.push_back(logo);
        return 0;
    }
    uint16_t ShowBanner(const TWQBanner& banner) override {
        s_.cmds.push_back("ShowBanner " + std::to_string(banner.byIndex));
        s_.sentBanner.push_back(banner);
        return 0;
    }
    void GetSelfInspectionInfo(TWQSelfInspectionInfo& out) override { out = s_.self; }
    void GetAccountInfo(const std::string& user) override {
        s_.cmds.push_back("GetAccountInfo " + user);
    }
    TUrlAccountInfo GetAccountInfoData() override { return s_.account; }
    bool IsDesktopMode() override { return s_.desktop; }
    bool IsMainWindowAtLeft() override { return s_.mainAtLeft; }
    void ShowSelfInspectionBox() override { s_.cmds.push_back("SelfInspectionBox"); }
    DuiLib::CControlUI* CreateControl(std::wstring_view name) override {
        return AppFrame::IControlFactory::GetInstance()->CreateControl(name);
    }
    std::wstring GetProgramDir() override { return s_.programDir; }
    std::unique_ptr<CFtpCtrl> NewFtpClient() override {
        // Checked for each new client, so realFtp must be set before the page asks for one.
        // Uploads through the real client leave no entry in uploads or cmds.
        if (s_.realFtp) return std::make_unique<CFtpCtrl>();
        return std::make_unique<FakeFtp>(s_);
    }
    void AddMsg(const std::wstring& text) override { s_.msgs.push_back(text); }
    void Trace(const std::string& line) override { s_.traces.push_back(line); }
    void GetFtpInfo(TWQFtpInfo& out) override { out = s_.ftp; }
    void SetFtp(const TWQFtpInfo& info) override {
        // Only the open flag reaches the log; the user name and password passed along are not
        // recorded.
        s_.cmds.push_back("SetFtp " + std::to_string(info.bOpen));
    }
    uint32_t GetLoginIP() override { return s_.loginIp; }

private:
    TLrcState& s_;
};

// MakePage takes no arguments, so the services reach the page's constructor through this pointer.
// It is valid only between SetUp and TearDown of the fixture.
inline FakeLrcServices* g_fake = nullptr;

inline AppFrame::CNotifyUIImpl* MakePage() {
    return new CLocalRoomCfgLogic(*g_fake);
}

class LocalRoomCfgTest : public settingstest::SettingsPageTest {
protected:
    void SetUp() override {
        SettingsPageTest::SetUp();
        fake_ = std::make_unique<FakeLrcServices>(s_);
        g_fake = fake_.get();
        s_.programDir = win32::Utf8ToWide(tmp_.path() + "/");
        // The terminal's text fields hold GBK: this name takes five bytes, two for each Chinese
        // character and one for the letter.
        Put(s_.dov.m_achRoomName, win32::WideToGbk(L"会场A"));
        Put(s_.dov.m_achE164, "1001");
        s_.eth = {0, Ip(192, 168, 1, 10), Ip(255, 255, 255, 0), Ip(192, 168, 1, 1)};
        s_.ftp.bOpen = 1;
        Put(s_.ftp.achUserName, "admin");
        Put(s_.ftp.achPassword, "Ftp_pw.1");
    }
    void TearDown() override {
        // The base is torn down first, while the services still exist and g_fake still points to
        // them.
        SettingsPageTest::TearDown();
        g_fake = nullptr;
    }
    void Start() {
        // Kept apart from SetUp so that a test can adjust s_ before the page is built and reads
        // it.
        StartPage(L"LocalRoomCfgDlg", L"CLocalRoomCfgLogic", &MakePage);
        page_ = CLocalRoomCfgLogic::GetInstance();
        ASSERT_NE(page_, nullptr);
    }
    // Edit mode on the parameter tab.
    void Edit() {
        if (!Selected(L"confparameter")) Select(L"confparameter", true);
        Click(L"BtnFixOrCancel");
        ASSERT_TRUE(page_->IsEditing());
        // Drops what opening the page and entering edit mode logged, so later checks see only what
        // follows. The sent lists, uploads and msgs are not cleared.
        s_.cmds.clear();
        fake_->calls.clear();
    }
    // The message boxes shown, in order.
    std::vector<std::wstring> Boxes() {
        std::vector<std::wstring> out;
        // Box calls are logged with the prefix "box ", whose four characters are cut off here:
        // "box Save?" gives "Save?". Edit empties this log, so earlier boxes are gone after it.
        for (const auto& c : fake_->calls)
            if (c.rfind(L"box ", 0) == 0) out.push_back(c.substr(4));
        return out;
    }
    // The row's show box of a list.
    DuiLib::COptionUI* ScreenCheck(const wchar_t* list, int row) {
        auto* l = dynamic_cast<DuiLib::CListUI*>(Control(list));
        // Rows count from 0. The result is also null when the row has no such control or it is of
        // another type, so check it before use.
        if (l == nullptr || row >= l->GetCount()) return nullptr;
        return dynamic_cast<DuiLib::COptionUI*>(
            AppFrame::FindControl(Pm(), L"CheckScreen", l->GetItemAt(row)));
    }
    void SelectRow(const wchar_t* list, int row) {
        auto* l = dynamic_cast<DuiLib::CListUI*>(Control(list));
        ASSERT_NE(l, nullptr);
        l->SelectItem(row);
        // Handles the messages the selection queued, so the page has reacted before the test goes
        // on.
        win32::PumpUntilIdle();
    }
    // The FTP client's end of a transfer.
    void Finish(uint32_t msg, uint32_t code) { Post(msg, CFtpCtrl::kPhaseDone, code); }

    // Declared before fake_, so it is destroyed after it; the services and the FTP clients hold
    // references into it.
    TLrcState s_;
    std::unique_ptr<FakeLrcServices> fake_;
    // Borrowed from the page's GetInstance and null until Start has run; Edit dereferences it, so
    // Start must come first.
    CLocalRoomCfgLogic* page_ = nullptr;
};

}  // namespace lrctest
