#include "app/ConfIni.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/base64codec.h"
#include "tests/win32/test_util.h"
#include "win32/profile.h"
#include "win32/protect.h"

namespace {

namespace fs = std::filesystem;

// Each test runs as a user whose application-data folder is a fresh temporary folder.
class ConfIniTest : public ::testing::Test {
protected:
    fs::path AppData() const { return fs::path(tmp_.path()) / "user-a"; }
    fs::path IniFile() const { return AppData() / "zel" / "conf.ini"; }

    void WriteIni(const std::string& strUtf8) {
        fs::create_directories(IniFile().parent_path());
        std::ofstream(IniFile(), std::ios::binary) << strUtf8;
    }
    std::string ReadIni() const {
        std::ifstream in(IniFile(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A value as the profile functions see it, to check what the writers stored.
    std::wstring Value(const wchar_t* pSection, const wchar_t* pKey) const {
        wchar_t buf[1024];
        win32::GetPrivateProfileString(pSection, pKey, L"<missing>", buf, 1024,
                                       IniFile().wstring().c_str());
        return buf;
    }

    win32_test::TempDir tmp_;
    win32_test::ScopedEnv xdg_{"XDG_CONFIG_HOME", AppData().string()};
};

TEST_F(ConfIniTest, FreshProfileReadsDefaultsAndMakesTheFolder) {
    ASSERT_FALSE(fs::exists(AppData()));

    EXPECT_EQ(GetConfIniPath(), IniFile().wstring());
    // The application-data folder of a fresh Linux account may be missing too.
    EXPECT_TRUE(fs::is_directory(IniFile().parent_path()));

    const TConfLoginInfo info = ReadConfLoginInfo();
    EXPECT_EQ(info.strIp, L"");
    EXPECT_EQ(info.strUserName, L"");
    EXPECT_EQ(info.strPassword, L"");
    EXPECT_EQ(info.nAutoLogin, 0);
    EXPECT_EQ(info.nRemberPW, 0);
    EXPECT_EQ(ReadConfUserName(), L"");
    EXPECT_EQ(ReadConfPassword(), L"");
    EXPECT_EQ(ReadConfRemberPW(), 0);
    EXPECT_EQ(ReadConfShortCutList(), (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(ReadConfSysName(), L"岫川会场控制台");
    EXPECT_FALSE(fs::exists(IniFile())) << "reading never creates the file";
}

TEST_F(ConfIniTest, ReadsShortCutList) {
    struct Case {
        const char* pSection;
        std::vector<uint32_t> vecExpected;
    };
    const Case kCases[] = {
        {"", {0, 1, 2, 3}},
        {"Size=-1\nShortcut0=2\n", {0, 1, 2, 3}},
        {"Size=3\nShortcut0=2\nShortcut1=2\nShortcut2=7\n", {2}},
        {"Size=0\nShortcut0=1\n", {}},
        {"Size=-4\nShortcut0=1\n", {}},
        {"Size=4\nShortcut0=3\nShortcut1=0\nShortcut3=1\n", {3, 0, 1}},  // a gap is skipped
        {"Size=2\nShortcut0=1\nShortcut2=2\n", {1}},                     // bounded by Size
        {"Size=3\nShortcut0=-1\nShortcut1=4\nShortcut2=x\n", {0}},       // "x" reads as 0
        {"Size=2\nShortcut01=1\nSHORTCUT1=2\n", {2}},                    // keys as "%d" writes them
        // A huge count neither hangs nor loses the entries that are there.
        {"Size=2000000000\nShortcut0=1\nShortcut1999999999=2\n", {1, 2}},
    };
    for (const Case& c : kCases) {
        WriteIni(std::string("[ShortCutInfo]\n") + c.pSection);
        EXPECT_EQ(ReadConfShortCutList(), c.vecExpected) << c.pSection;
    }
}

TEST_F(ConfIniTest, WritesShortCutListWithoutQuietAndMuteAll) {
    WriteIni(
        "[ShortCutInfo]\nSize=5\nShortcut0=0\nShortcut1=1\nShortcut2=2\nShortcut3=3\n"
        "Shortcut4=4\n");
    const std::vector<uint32_t> vecBar = {13, 3, 14, 5, 1};

    EXPECT_TRUE(WriteConfShortCutList(vecBar));

    EXPECT_EQ(ReadIni(),
              "[ShortCutInfo]\nSize=3\nShortcut0=3\nShortcut1=5\nShortcut2=1\nShortcut3=3\n"
              "Shortcut4=4\n");
    EXPECT_EQ(ReadConfShortCutList(), (std::vector<uint32_t>{3, 1}));

    EXPECT_TRUE(WriteConfShortCutList({13, 14}));
    EXPECT_EQ(Value(L"ShortCutInfo", L"Size"), L"0");
    EXPECT_TRUE(ReadConfShortCutList().empty());
}

// What [LoginInfo] holds after a successful login, for each state of the check boxes.
TEST_F(ConfIniTest, WritesLoginInfoAfterSuccessfulLogin) {
    struct Case {
        std::optional<TConfLoginChecks> checks;
        const wchar_t* pAutoLogin;
        const wchar_t* pRemberPW;
        bool bPasswordKept;
    };
    const Case kCases[] = {
        {TConfLoginChecks{true, true}, L"1", L"1", true},
        {TConfLoginChecks{true, false}, L"1", L"1", true},  // auto login keeps it anyway
        {TConfLoginChecks{false, true}, L"0", L"1", true},
        {TConfLoginChecks{false, false}, L"0", L"0", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.pAutoLogin << c.pRemberPW);
        WriteIni("[LoginInfo]\nPassWord=old\nAutoLogin=1\nRemberPW=1\n");

        EXPECT_TRUE(WriteConfLoginInfo(L"192.168.001.010", L"admin", L"Secret_9", c.checks));

        EXPECT_EQ(Value(L"LoginInfo", L"IP"), L"192.168.1.10");
        EXPECT_EQ(Value(L"LoginInfo", L"UserName"), L"admin");
        EXPECT_EQ(Value(L"LoginInfo", L"AutoLogin"), c.pAutoLogin);
        EXPECT_EQ(Value(L"LoginInfo", L"RemberPW"), c.pRemberPW);
        EXPECT_EQ(ReadIni().find("Secret_9"), std::string::npos) << "never in the clear";
        const TConfLoginInfo info = ReadConfLoginInfo();
        if (c.bPasswordKept) {
            EXPECT_NE(Value(L"LoginInfo", L"PassWord"), L"");
            EXPECT_EQ(info.strPassword, L"Secret_9");
        } else {
            EXPECT_EQ(Value(L"LoginInfo", L"PassWord"), L"");
            EXPECT_EQ(info.strPassword, L"");
        }
        EXPECT_EQ(info.strIp, L"192.168.1.10");
        EXPECT_EQ(info.strUserName, L"admin");
    }
}

TEST_F(ConfIniTest, WithoutTheAutoLoginBoxOnlyAddressAndUserAreWritten) {
    WriteIni("[LoginInfo]\nPassWord=kept\nAutoLogin=1\nRemberPW=1\n");

    EXPECT_TRUE(WriteConfLoginInfo(L"10.1.2.3", L"guest", L"other", std::nullopt));

    EXPECT_EQ(ReadIni(),
              "[LoginInfo]\nPassWord=kept\nAutoLogin=1\nRemberPW=1\nIP=10.1.2.3\nUserName=guest\n");
}

// The stored form is the user's protection over the UTF-16LE text, as Base64 on one line.
TEST_F(ConfIniTest, StoredPasswordIsProtectedUtf16AsBase64) {
    ASSERT_TRUE(WriteConfLoginInfo(L"1.2.3.4", L"u", L"Ab1", TConfLoginChecks{false, true}));
    const std::wstring strStored = Value(L"LoginInfo", L"PassWord");
    const std::string strText(strStored.begin(), strStored.end());
    ASSERT_EQ(strText.size() % 4, 0u);
    ASSERT_EQ(strText.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);

    std::vector<win32::BYTE> vecBlob(strText.size());
    uint32_t nBytes = static_cast<uint32_t>(vecBlob.size());
    ASSERT_TRUE(CBase64Codec::Decode(strText.data(), static_cast<uint32_t>(strText.size()),
                                     vecBlob.data(), &nBytes));
    win32::DATA_BLOB in{nBytes, vecBlob.data()};
    win32::DATA_BLOB out{};
    ASSERT_TRUE(win32::CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out));
    const std::vector<win32::BYTE> vecPlain(out.pbData, out.pbData + out.cbData);
    win32::LocalFree(out.pbData);
    EXPECT_EQ(vecPlain, (std::vector<win32::BYTE>{'A', 0, 'b', 0, '1', 0}));
}

TEST_F(ConfIniTest, PasswordsRoundTripThroughTheProtectedForm) {
    const std::wstring kPasswords[] = {
        L"p", L"密码Zel_2024",
        L"emoji\U0001F600end",    // beyond the Basic Multilingual Plane: a UTF-16 pair
        std::wstring(300, L'x'),  // longer than any short read buffer
    };
    for (const std::wstring& strPassword : kPasswords) {
        ASSERT_TRUE(
            WriteConfLoginInfo(L"1.2.3.4", L"u", strPassword, TConfLoginChecks{true, true}));
        EXPECT_EQ(ReadConfPassword(), strPassword);
    }
}

// A plain value left by an older console is the password as it stands, until the next
// successful login replaces it with the protected form.
TEST_F(ConfIniTest, PlainStoredPasswordIsUsedAsItStands) {
    const char* kPlain[] = {
        "abc123",     // not whole Base64 groups
        "pass word",  // not the Base64 alphabet
        "QUJDRA==",   // Base64, but of "ABCD", no protected blob
        "WkRQQgE=",   // Base64 of the blob's magic and version alone
    };
    for (const char* pPlain : kPlain) {
        WriteIni(std::string("[LoginInfo]\nUserName=admin\nPassWord=") + pPlain + "\nRemberPW=1\n");
        const std::wstring strPlain(pPlain, pPlain + std::strlen(pPlain));
        EXPECT_EQ(ReadConfPassword(), strPlain);
        EXPECT_EQ(ReadConfLoginInfo().strPassword, strPlain);

        ASSERT_TRUE(
            WriteConfLoginInfo(L"1.2.3.4", L"admin", strPlain, TConfLoginChecks{false, true}));
        EXPECT_EQ(ReadIni().find(std::string("=") + pPlain + "\n"), std::string::npos) << pPlain;
        EXPECT_EQ(ReadConfPassword(), strPlain);
    }
}

// A value copied from another user's file does not decrypt under this user's key and is
// taken as its Base64 text, so the terminal refuses the login.
TEST_F(ConfIniTest, AnotherUsersProtectedPasswordDoesNotDecrypt) {
    ASSERT_TRUE(
        WriteConfLoginInfo(L"1.2.3.4", L"admin", L"Secret_9", TConfLoginChecks{true, true}));
    const std::string strFile = ReadIni();
    const std::wstring strStored = Value(L"LoginInfo", L"PassWord");
    ASSERT_NE(strStored, L"");

    for (const char* pUser : {"user-b", "user-c"}) {
        SCOPED_TRACE(pUser);
        const fs::path other = fs::path(tmp_.path()) / pUser;
        win32_test::ScopedEnv xdg("XDG_CONFIG_HOME", other.string());
        fs::create_directories(other / "zel");
        if (std::string(pUser) == "user-b") {
            // This user already has a key of his own.
            EXPECT_NE(ProtectConfPassword(L"mine"), L"");
            ASSERT_TRUE(fs::exists(fs::path(win32::ProtectKeyPath())));
        }
        std::ofstream(other / "zel" / "conf.ini", std::ios::binary) << strFile;

        EXPECT_EQ(ReadConfPassword(), strStored);
        EXPECT_EQ(ReadConfLoginInfo().strPassword, strStored);
    }
    EXPECT_EQ(ReadConfPassword(), L"Secret_9") << "the owner still reads it";
}

TEST_F(ConfIniTest, FileIsCreatedPrivateToTheUser) {
    const mode_t oldMask = umask(0);  // the mode must not depend on the caller's mask
    const bool bWritten = WriteConfSysName(L"会场");
    umask(oldMask);
    ASSERT_TRUE(bWritten);

    struct stat st {};
    ASSERT_EQ(stat(IniFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(ConfIniTest, ChineseSystemNameRoundTrip) {
    ASSERT_TRUE(WriteConfSysName(L"北京总部一号会议室"));

    EXPECT_EQ(ReadConfSysName(), L"北京总部一号会议室");
    EXPECT_EQ(ReadIni(),
              "[SysNameInfo]\nname=\xE5\x8C\x97\xE4\xBA\xAC\xE6\x80\xBB\xE9\x83\xA8"
              "\xE4\xB8\x80\xE5\x8F\xB7\xE4\xBC\x9A\xE8\xAE\xAE\xE5\xAE\xA4\n");
}

TEST_F(ConfIniTest, TextKeysAreReadWithinTheirLimits) {
    std::string strName;
    for (int i = 0; i < 20; ++i) strName += "\xE4\xBC\x9A";  // 会
    WriteIni("[LoginInfo]\nIP=0123456789abcdefgh\nUserName=" + std::string(40, 'u') +
             "\n[SysNameInfo]\nname=" + strName + std::string(20, 'a') + "\n");

    EXPECT_EQ(ReadConfSysName(), std::wstring(20, L'会') + std::wstring(11, L'a'));
    EXPECT_EQ(ReadConfUserName(), std::wstring(30, L'u'));
    EXPECT_EQ(ReadConfLoginInfo().strIp, L"0123456789abcde");
}

// Without an application-data folder nothing is remembered, and nothing fails loudly.
TEST_F(ConfIniTest, NoApplicationDataFolderGivesDefaultsAndSkipsWrites) {
    // Too long to be a Windows path: the folder cannot be found.
    win32_test::ScopedEnv xdg("XDG_CONFIG_HOME", "/" + std::string(300, 'a'));

    EXPECT_EQ(GetConfIniPath(), L"");
    EXPECT_FALSE(WriteConfSysName(L"x"));
    EXPECT_FALSE(WriteConfShortCutList({1}));
    EXPECT_FALSE(WriteConfLoginInfo(L"1.2.3.4", L"u", L"p", TConfLoginChecks{true, true}));
    EXPECT_EQ(ReadConfSysName(), L"岫川会场控制台");
    EXPECT_EQ(ReadConfShortCutList(), (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(ReadConfLoginInfo().strUserName, L"");
}

}  // namespace
